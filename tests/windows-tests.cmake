# The Windows behaviour tests: a Windows program of the same toolchain
# starts idbanner.exe with CreateProcessW, as a Windows parent does.  CTest
# runs it natively on a Windows host, and under Wine elsewhere.
idbanner_program(windows_test
  windows/main.cpp windows/harness.cpp windows/process.cpp windows/expect.cpp
  windows/cases.cpp windows/console.cpp)
# How often a start that did not happen is tried in all: a child of the
# test program (process.h), and, under Wine, the test program itself.
set(start_attempts 3)
target_compile_definitions(windows_test PRIVATE IDBANNER_START_ATTEMPTS=${start_attempts})
if(MINGW)
  # wmain, and no MinGW DLLs to find at run time.
  target_link_options(windows_test PRIVATE -municode -static)
endif()

set(groups_file ${CMAKE_CURRENT_SOURCE_DIR}/windows/groups.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${groups_file})
file(STRINGS ${groups_file} lines)
set(groups)
foreach(line IN LISTS lines)
  if(line MATCHES "^IDBANNER_GROUP\\(([A-Za-z][A-Za-z0-9]*), [a-z_][a-z0-9_]*\\)$")
    list(APPEND groups ${CMAKE_MATCH_1})
  elseif(NOT line MATCHES "^(//.*)?$")
    message(FATAL_ERROR "${groups_file}: not a group: ${line}")
  endif()
endforeach()
if(NOT groups)
  message(FATAL_ERROR "${groups_file} lists no group")
endif()
# Each group runs the program that the build made, and again, as
# Shipped<group>, the one that the zip holds, where a python3 unpacks it.
set(shipped_groups)
foreach(group IN LISTS groups)
  add_test(NAME ${group} COMMAND windows_test ${group} $<TARGET_FILE:idbanner> ${golden})
  if(IDBANNER_PYTHON)
    add_test(NAME Shipped${group} COMMAND windows_test ${group} ${shipped_program} ${golden})
    list(APPEND shipped_groups Shipped${group})
  endif()
endforeach()
set_tests_properties(${groups} ${shipped_groups} PROPERTIES LABELS process SKIP_RETURN_CODE 77)
# Each writes why a case skipped in a file of its own.
foreach(test IN LISTS groups shipped_groups)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT_MODIFICATION IDBANNER_SKIPS=set:${skips_dir}/${test})
endforeach()
if(shipped_groups)
  set_tests_properties(${shipped_groups} PROPERTIES FIXTURES_REQUIRED shipped)
endif()

# Under Wine, the tests run in a prefix of the build tree's own, made by a
# fixture, and another fixture's stop leaves nothing of Wine in /tmp.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 wine)
  # Its server, as the toolchain found it.
  if(NOT IDBANNER_WINESERVER)
    message(FATAL_ERROR "No wineserver found beside ${wine}")
  endif()
  # Each group through wine-run.sh, which starts again a run that Wine
  # did not start.
  set_property(TARGET windows_test PROPERTY CROSSCOMPILING_EMULATOR
    sh ${CMAKE_CURRENT_SOURCE_DIR}/wine-run.sh ${start_attempts} ${wine})
  set(wine_script ${CMAKE_CURRENT_SOURCE_DIR}/wine.sh)
  add_test(NAME WinePrefix COMMAND sh ${wine_script} start ${wine} ${IDBANNER_WINESERVER})
  add_test(NAME WineStop COMMAND sh ${wine_script} stop ${IDBANNER_WINESERVER})
  set_tests_properties(WinePrefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(WineStop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
  set_tests_properties(WinePrefix WineStop PROPERTIES LABELS process)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wine.env)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/wine.env wine_environment REGEX "^[A-Z]")
  set_tests_properties(${groups} ${shipped_groups} WinePrefix WineStop PROPERTIES
    ENVIRONMENT "WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine-prefix;${wine_environment}")
  set_tests_properties(${groups} PROPERTIES FIXTURES_REQUIRED wine)
  if(shipped_groups)
    set_tests_properties(${shipped_groups} PROPERTIES FIXTURES_REQUIRED "wine;shipped")
  endif()
endif()
