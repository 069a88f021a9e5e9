# What `cmake --install` puts in place: the program and its documents, laid
# out as the platform expects.  A package format may add its own files
# (packaging/<format>/package.cmake), with idbanner_install() too.

include(cmake/uninstall.cmake)

# idbanner_install(TARGETS <target> RUNTIME DESTINATION <dir>)
# idbanner_install(FILES <file> DESTINATION <dir> [RENAME <name>])
# install() of one target or one file, then the install record of what is in
# place so far (install-record.cmake): one file a rule, so that an install
# that fails leaves a record of every file it wrote.
function(idbanner_install)
  cmake_parse_arguments(PARSE_ARGV 0 arg "RUNTIME" "DESTINATION;RENAME" "FILES;TARGETS")
  list(LENGTH arg_FILES files)
  list(LENGTH arg_TARGETS targets)
  math(EXPR items "${files} + ${targets}")
  if(NOT items EQUAL 1)
    message(FATAL_ERROR "idbanner_install: one file or target a call, not ${arg_FILES}${arg_TARGETS}")
  endif()
  install(${ARGN})
  install(SCRIPT ${idbanner_record_script})
  if(arg_RENAME)
    set(name ${arg_RENAME})
  elseif(arg_FILES)
    cmake_path(GET arg_FILES FILENAME name)
  else()
    set(name $<TARGET_FILE_NAME:${arg_TARGETS}>)
  endif()
  set_property(TARGET idbanner APPEND PROPERTY IDBANNER_INSTALL_DESTINATIONS ${arg_DESTINATION})
  set_property(TARGET idbanner APPEND PROPERTY IDBANNER_INSTALL_FILES ${arg_DESTINATION}/${name})
endfunction()

if(WIN32)
  set(IDBANNER_INSTALL_DOCDIR .)
else()
  set(IDBANNER_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()

idbanner_install(TARGETS idbanner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
  idbanner_install(FILES ${PROJECT_BINARY_DIR}/idbanner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
idbanner_install(FILES README.md DESTINATION ${IDBANNER_INSTALL_DOCDIR})
idbanner_install(FILES LICENSE DESTINATION ${IDBANNER_INSTALL_DOCDIR})
