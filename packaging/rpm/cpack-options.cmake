# cpack's settings for the .rpm.  The named rpmbuild, not the first on PATH.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/debian-program.cmake)
idbanner_debian_program(RPMBUILD_EXECUTABLE "${CPACK_IDBANNER_RPMBUILD}" rpm)
# rpmbuild takes no path with a blank, and CPack refuses to give it one.
# So a package directory whose path has one is reached through /proc: the
# working directory of a process that waits there until cpack ends.
# The package lands where it would have, the same bytes, and nothing is left.
if(NOT CPACK_PACKAGE_DIRECTORY MATCHES " ")
  return()
endif()
# An earlier build's link to the package directory, which rpm-link names, removed.
set(record "${CPACK_PACKAGE_DIRECTORY}/rpm-link")
if(EXISTS "${record}")
  file(READ "${record}" previous)
  if(IS_SYMLINK "${previous}/package-directory")
    file(REMOVE "${previous}/package-directory")
    # rmdir: only the directory emptied here, nothing that took its name.
    execute_process(COMMAND rmdir "${previous}")
  endif()
  file(REMOVE "${record}")
endif()
execute_process(
  COMMAND sh -c [[cd "$1" && { tail --pid="$PPID" -f /dev/null </dev/null >/dev/null 2>&1 & echo "$!"; }]]
    sh "${CPACK_PACKAGE_DIRECTORY}"
  OUTPUT_VARIABLE holder OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT IS_DIRECTORY "/proc/${holder}/cwd")
  message(FATAL_ERROR "rpmbuild takes no path with a blank, and no /proc here gives "
    "${CPACK_PACKAGE_DIRECTORY} another: package from a directory whose path has none")
endif()
set(CPACK_PACKAGE_DIRECTORY "/proc/${holder}/cwd")
