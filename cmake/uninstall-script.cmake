# Removes what an install of this build tree put in the destination that
# DESTDIR and CMAKE_INSTALL_PREFIX name, as its record lists it
# (install-record.cmake), and nothing else:
# - a path is removed only if it lies inside the destination, whatever the
#   record says; any other is refused, and named;
# - a file, only if it still holds what the install wrote (a file changed
#   since is the user's now, and is kept);
# - a directory, only if the install made it and it is empty, by rmdir,
#   which cannot remove what a directory holds.
# Run by <build>/cmake_uninstall.cmake (uninstall.cmake), which sets
# idbanner_build_dir and the configured prefix.

include(${CMAKE_CURRENT_LIST_DIR}/record-lines.cmake)

set(destination "${CMAKE_INSTALL_PREFIX}")
cmake_path(ABSOLUTE_PATH destination NORMALIZE)
set(destination "$ENV{DESTDIR}${destination}")
cmake_path(SET destination NORMALIZE "${destination}")
string(REGEX REPLACE "(.)/$" "\\1" destination "${destination}")
string(SHA256 key "${destination}")
set(record "${idbanner_build_dir}/install-records/${key}.txt")
if(NOT EXISTS "${record}")
  message(STATUS "Nothing to uninstall: no install into ${destination} is recorded")
  return()
endif()

# rmdir(2), which fails and removes nothing unless the directory is empty.
# Sets <error> to why it failed, or to nothing.
function(remove_empty_directory dir error)
  if(CMAKE_HOST_WIN32)
    # Passed in the environment, so that no character of it reaches a parser.
    set(ENV{IDBANNER_DIRECTORY} "${dir}")
    execute_process(COMMAND powershell -NoProfile -NonInteractive -Command
      "[System.IO.Directory]::Delete($env:IDBANNER_DIRECTORY)"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
  else()
    execute_process(COMMAND rmdir -- "${dir}"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
  endif()
  if(status EQUAL 0 AND NOT EXISTS "${dir}")
    set(${error} "" PARENT_SCOPE)
  else()
    # The tool's own words, less its name and the path.
    string(REGEX REPLACE ".*: " "" why "${why}")
    set(${error} "${why}" PARENT_SCOPE)
  endif()
endfunction()

set(failed OFF)
file(READ "${record}" text)
while(NOT text STREQUAL "")
  idbanner_pop_line(text line)
  if(line MATCHES "^file ([0-9a-f]+) (.*)")
    set(kind file)
    set(digest "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^dir (.*)")
    set(kind dir)
    set(path "${CMAKE_MATCH_1}")
  else()
    message(STATUS "Refused (not a line of an install record): ${line}")
    continue()
  endif()

  # Inside the destination: absolute, with no "." or ".." to climb out by.
  set(normal "${path}")
  cmake_path(SET normal NORMALIZE "${normal}")
  cmake_path(IS_PREFIX destination "${path}" inside)
  if(NOT IS_ABSOLUTE "${path}" OR NOT normal STREQUAL path OR NOT inside)
    message(STATUS "Refused (outside ${destination}): ${path}")
    continue()
  endif()

  if(kind STREQUAL "file")
    if(IS_DIRECTORY "${path}")
      message(STATUS "Kept (a directory now): ${path}")
    elseif(NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}")
      message(STATUS "Already gone: ${path}")
    elseif(NOT EXISTS "${path}")
      message(STATUS "Kept (changed since the install): ${path}")
    else()
      file(SHA256 "${path}" now)
      if(NOT now STREQUAL digest)
        message(STATUS "Kept (changed since the install): ${path}")
      else()
        file(REMOVE "${path}")
        if(EXISTS "${path}" OR IS_SYMLINK "${path}")
          message(STATUS "Could not remove: ${path}")
          set(failed ON)
        else()
          message(STATUS "Removed: ${path}")
        endif()
      endif()
    endif()
  elseif(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    remove_empty_directory("${path}" error)
    if(error STREQUAL "")
      message(STATUS "Removed: ${path}/")
    else()
      message(STATUS "Kept (${error}): ${path}/")
    endif()
  endif()
endwhile()

if(failed)
  message(FATAL_ERROR "Uninstall incomplete; its record is kept: ${record}")
endif()
file(REMOVE "${record}")
