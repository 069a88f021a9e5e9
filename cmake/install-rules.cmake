# What `cmake --install` puts in place: the program and its documents, laid
# out as the platform expects.  A package format may add its own files
# (packaging/<format>/package.cmake), with idbanner_install() too.

# idbanner_install(<install() arguments>): install(), noting the destination
# for the uninstall target (uninstall.cmake), which removes the directories
# that an install made and left empty.
function(idbanner_install)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DESTINATION" "")
  install(${ARGN})
  set_property(TARGET idbanner APPEND PROPERTY IDBANNER_INSTALL_DESTINATIONS ${arg_DESTINATION})
endfunction()

if(WIN32)
  set(IDBANNER_INSTALL_DOCDIR .)
else()
  set(IDBANNER_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()

include(cmake/uninstall.cmake)
idbanner_install(TARGETS idbanner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
  idbanner_install(FILES ${PROJECT_BINARY_DIR}/idbanner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
idbanner_install(FILES README.md LICENSE DESTINATION ${IDBANNER_INSTALL_DOCDIR})
