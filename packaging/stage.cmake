# The staged install tree, before each package is made.  Every entry gets
# its mode of packaging/modes, whatever the builder's umask, and the
# commit's time.  The .deb and .rpm payloads keep both.
# A Windows file has no such mode.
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
