# Read by cpack before it makes the .rpm (packaging/cpack-options.cmake.in).
# The rpmbuild that package.cmake named, not the first on PATH.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/debian-program.cmake)
idbanner_debian_program(RPMBUILD_EXECUTABLE "${CPACK_IDBANNER_RPMBUILD}" rpm)
# rpmbuild takes no path with a blank, and CPack refuses to give it one:
# where the package directory's path has one, cpack works through another
# path to that directory without a blank, so that the package, and
# everything cpack makes on the way, lands where it would have, the same
# bytes.  That path is /proc's of the working directory of a process that
# sits in the package directory until cpack ends (cpack is the parent of
# the shell that starts it), so that nothing is left behind; cpack itself
# changes its working directory as it goes.
if(NOT CPACK_PACKAGE_DIRECTORY MATCHES " ")
  return()
endif()
# An earlier build's link to the package directory from a directory in
# /tmp, which the file rpm-link names, removed.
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
