# Uninstall: removes what an install of this build tree put in place, and
# nothing else.
#
#   cmake --build <build> --target uninstall      # from the configured prefix
#   cmake -DCMAKE_INSTALL_PREFIX=DIR -P <build>/cmake_uninstall.cmake
#
# Every install records what it wrote, one record per destination, in the
# build tree (install-record.cmake); uninstall removes what that record
# lists for its own destination, within it (uninstall-script.cmake).
# CMake's install manifest would not do: every cpack run rewrites it, a
# failed install writes none, and it is a list that a ";" in a path breaks.
# Included by install-rules.cmake before any install rule.
set(idbanner_record_script ${CMAKE_CURRENT_LIST_DIR}/install-record.cmake)

# The record's first step, before any rule.  Paths go in as bracket
# arguments, which read no character of theirs as syntax; the build tree is
# the directory of the install script that runs this.
foreach(what IN ITEMS DESTINATIONS FILES)
  set(idbanner_${what}_genex
    "$<JOIN:$<TARGET_PROPERTY:idbanner,IDBANNER_INSTALL_${what}>,\n>\n")
endforeach()
install(CODE "set(idbanner_build_dir \"\${CMAKE_CURRENT_LIST_DIR}\")
set(idbanner_destinations [==[${idbanner_DESTINATIONS_genex}]==])
set(idbanner_files [==[${idbanner_FILES_genex}]==])
unset(idbanner_record)
unset(idbanner_new_dirs)")
install(SCRIPT ${idbanner_record_script})

set(uninstall_script ${PROJECT_BINARY_DIR}/cmake_uninstall.cmake)
foreach(path IN ITEMS "${PROJECT_BINARY_DIR}" "${CMAKE_INSTALL_PREFIX}" "${CMAKE_CURRENT_LIST_DIR}")
  if(path MATCHES "]==]")
    message(FATAL_ERROR "idbanner: the uninstall script cannot carry the path ${path}")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${uninstall_script} CONTENT [[
# Uninstall what an install of this build tree put in place; the prefix is
# the configured one unless -DCMAKE_INSTALL_PREFIX=DIR says otherwise, and
# DESTDIR goes in front of it, as for the install.
if(NOT DEFINED CMAKE_INSTALL_PREFIX)
  set(CMAKE_INSTALL_PREFIX [==[@CMAKE_INSTALL_PREFIX@]==])
endif()
set(idbanner_build_dir [==[@PROJECT_BINARY_DIR@]==])
include([==[@CMAKE_CURRENT_LIST_DIR@/uninstall-script.cmake]==])
]] @ONLY)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${uninstall_script}
  COMMENT "Removing what an install of this build tree put in ${CMAKE_INSTALL_PREFIX}" VERBATIM)
