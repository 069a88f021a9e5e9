# Run by cpack once it has staged the install tree, before the package is
# made (CPACK_PRE_BUILD_SCRIPTS): every directory and program, and every
# other file, gets its mode of packaging/modes, whatever the builder's
# umask, and every file, link and directory the commit's time
# (SOURCE_DATE_EPOCH, packaging/cpack-options.cmake.in), which a checkout
# or a build would otherwise have set: the .deb and .rpm payloads keep
# both.  (Packages are built on Linux, which has find, chmod and touch; a
# Windows file has no such mode.)
if(CMAKE_HOST_WIN32)
  return()
endif()
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/modes" modes REGEX "^[0-7]+$")
list(GET modes 0 executable_mode)
list(GET modes 1 file_mode)
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
execute_process(
  COMMAND find "${stage}" -type d -exec chmod ${executable_mode} {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find "${stage}" -type f -perm -u+x -exec chmod ${executable_mode} {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find "${stage}" -type f ! -perm -u+x -exec chmod ${file_mode} {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find "${stage}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
  COMMAND_ERROR_IS_FATAL ANY)
