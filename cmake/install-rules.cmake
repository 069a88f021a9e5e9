# What `cmake --install` puts in place: the program and its documents.
# They are laid out as the platform expects.
# Directories get the mode of packaging/modes, whatever the installer's umask.

# mkdir applies the umask to the mode that CMake's install asks for.
# So an install makes its directories here first, then sets their mode.
# A directory that is there already is left as it is.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/modes modes REGEX "^[0-7]+$")
list(GET modes 0 directory_mode)
install(CODE "set(idbanner_directory_mode ${directory_mode})")
install(CODE [[
function(idbanner_make_directory dir)
  if(EXISTS "${dir}" OR IS_SYMLINK "${dir}")
    return()
  endif()
  cmake_path(GET dir PARENT_PATH parent)
  idbanner_make_directory("${parent}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND chmod ${idbanner_directory_mode} "${dir}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
]])

# idbanner_install_directories(<dir>...): each directory under the prefix,
# made with its mode before the files go in.
# Windows has no umask, and its drive letters no place after DESTDIR.
function(idbanner_install_directories)
  foreach(dir IN LISTS ARGN)
    install(CODE "if(NOT CMAKE_HOST_WIN32)
  idbanner_make_directory(\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}\")
endif()")
  endforeach()
endfunction()

if(WIN32)
  set(IDBANNER_INSTALL_DOCDIR .)
else()
  set(IDBANNER_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()

idbanner_install_directories(${CMAKE_INSTALL_BINDIR} ${IDBANNER_INSTALL_DOCDIR})
install(TARGETS idbanner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
  idbanner_install_directories(${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/idbanner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# LICENSE beside the README by default.  A distribution that carries the
# licence in a file of its own (Debian's copyright) leaves it out, and one
# with a place for licences (/usr/share/licenses) names it.
set(IDBANNER_INSTALL_LICENSEDIR ${IDBANNER_INSTALL_DOCDIR} CACHE STRING
  "Where LICENSE is installed, relative to the prefix (empty: not installed)")
install(FILES README.md DESTINATION ${IDBANNER_INSTALL_DOCDIR})
if(NOT IDBANNER_INSTALL_LICENSEDIR STREQUAL "")
  idbanner_install_directories(${IDBANNER_INSTALL_LICENSEDIR})
  install(FILES LICENSE DESTINATION ${IDBANNER_INSTALL_LICENSEDIR})
endif()
