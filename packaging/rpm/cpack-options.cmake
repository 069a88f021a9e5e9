# Read by cpack before it makes the .rpm (packaging/cpack-options.cmake.in).
# The rpmbuild that package.cmake named, not the first on PATH.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/debian-program.cmake)
idbanner_debian_program(RPMBUILD_EXECUTABLE "${CPACK_IDBANNER_RPMBUILD}" rpm)
# rpmbuild takes no path with a blank, and CPack refuses to give it one:
# where the package directory's path has one, cpack works through a link to
# that directory from a new one of its own without a blank, so that the
# package, and everything cpack makes on the way, lands where it would
# have, the same bytes.  The link of the run before is removed first: the
# file rpm-link in the package directory names it.
if(NOT CPACK_PACKAGE_DIRECTORY MATCHES " ")
  return()
endif()
set(record "${CPACK_PACKAGE_DIRECTORY}/rpm-link")
if(EXISTS "${record}")
  file(READ "${record}" previous)
  if(IS_SYMLINK "${previous}/package-directory")
    file(REMOVE "${previous}/package-directory")
    # rmdir: only the directory emptied here, nothing that took its name.
    execute_process(COMMAND rmdir "${previous}")
  endif()
endif()
set(scratch_parent /tmp)
if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" MATCHES " ")
  set(scratch_parent "$ENV{TMPDIR}")
endif()
execute_process(COMMAND mktemp -d "${scratch_parent}/idbanner-rpm.XXXXXX"
  OUTPUT_VARIABLE link_dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(CREATE_LINK "${CPACK_PACKAGE_DIRECTORY}" "${link_dir}/package-directory" SYMBOLIC)
file(WRITE "${record}" "${link_dir}")
set(CPACK_PACKAGE_DIRECTORY "${link_dir}/package-directory")
