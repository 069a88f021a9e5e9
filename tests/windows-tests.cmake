# The Windows behaviour tests: a Windows program of the same toolchain
# (windows_test.cpp) starts idbanner.exe with CreateProcessW.  CTest runs it
# natively on a Windows host, and through the cross emulator (Wine)
# elsewhere.  Its groups are the names in its table of groups.
add_executable(windows_test windows_test.cpp)
target_link_libraries(windows_test PRIVATE idbanner_options)
set_target_properties(windows_test PROPERTIES CXX_EXTENSIONS OFF)
if(MINGW)
  # wmain, and no MinGW DLLs to find at run time.
  target_link_options(windows_test PRIVATE -municode -static)
endif()

file(STRINGS windows_test.cpp group_lines REGEX "^ *{L\"[A-Za-z]+\", [a-z_]+},$")
string(REGEX MATCHALL "L\"[A-Za-z]+\"" groups "${group_lines}")
string(REGEX REPLACE "L\"([A-Za-z]+)\"" "\\1" groups "${groups}")
if(NOT groups)
  message(FATAL_ERROR "no groups found in windows_test.cpp")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS windows_test.cpp)
foreach(group IN LISTS groups)
  add_test(NAME ${group} COMMAND windows_test ${group} $<TARGET_FILE:idbanner> ${golden})
  set_tests_properties(${group} PROPERTIES LABELS process)
endforeach()

# Under Wine, the tests run in a prefix of the build tree's own, which a
# fixture makes before them and whose server it stops after them.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 wine)
  cmake_path(GET wine PARENT_PATH wine_dir)
  find_program(IDBANNER_WINESERVER NAMES wineserver64 wineserver HINTS ${wine_dir} REQUIRED)
  set(wine_script ${CMAKE_CURRENT_SOURCE_DIR}/wine.sh)
  add_test(NAME WinePrefix COMMAND sh ${wine_script} start ${wine} ${IDBANNER_WINESERVER})
  add_test(NAME WineStop COMMAND sh ${wine_script} stop ${IDBANNER_WINESERVER})
  set_tests_properties(WinePrefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(WineStop PROPERTIES FIXTURES_CLEANUP wine)
  set_tests_properties(${groups} WinePrefix WineStop PROPERTIES LABELS process
    ENVIRONMENT "WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine-prefix;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
  set_tests_properties(${groups} PROPERTIES FIXTURES_REQUIRED wine)
endif()
