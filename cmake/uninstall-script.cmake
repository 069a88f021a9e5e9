# Removes what an install of this build tree put in the destination that
# DESTDIR and CMAKE_INSTALL_PREFIX name, as its record lists it
# (install-record.cmake), and nothing else.  A path is removed only while
# it still leads to what the install wrote:
# - it lies inside the destination, whatever the record says;
# - no directory on the way to it has become a symlink since, nor been
#   replaced: it resolves to the very place it resolved to at the install,
#   so a directory swapped for a link cannot lead a removal elsewhere;
# - it is the same kind of thing, found without opening it (lstat): a
#   regular file that still holds what the install wrote (never a symlink,
#   FIFO, device or socket, which is never opened), or a directory that the
#   install made, removed by rmdir, which cannot remove what it holds.
# Anything else is kept and named.  An uninstall that leaves a recorded path
# in place fails, and keeps the record of what is left, so that it can be
# run again; one that leaves none removes the record.
# With no record for the destination, it names those that this build tree
# has, each with the command that removes it.
# Run by <build>/cmake_uninstall.cmake (uninstall.cmake), which sets
# idbanner_build_dir and the configured prefix.

# Run as a script, which would otherwise get CMake's oldest policies.
cmake_policy(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/record-lines.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/install-destination.cmake)

idbanner_destination(destination record)

# A path in a shell's single quotes.
function(quoted path result)
  string(REPLACE "'" "'\\''" path "${path}")
  set(${result} "'${path}'" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${record}")
  message(STATUS "Nothing to uninstall: no install into ${destination} is recorded")
  file(GLOB records "${idbanner_build_dir}/install-records/*.txt")
  quoted("${idbanner_build_dir}/cmake_uninstall.cmake" script)
  foreach(other IN LISTS records)
    file(STRINGS "${other}" prefix LIMIT_COUNT 1 REGEX "^prefix ")
    file(STRINGS "${other}" destdir LIMIT_COUNT 1 REGEX "^destdir ")
    string(REGEX REPLACE "^prefix " "" prefix "${prefix}")
    string(REGEX REPLACE "^destdir ?" "" destdir "${destdir}")
    if(prefix STREQUAL "")
      continue()
    endif()
    quoted("${prefix}" quoted_prefix)
    set(command "cmake -DCMAKE_INSTALL_PREFIX=${quoted_prefix} -P ${script}")
    if(NOT destdir STREQUAL "")
      quoted("${destdir}" quoted_destdir)
      set(command "DESTDIR=${quoted_destdir} ${command}")
    endif()
    message(STATUS "This build tree installed into ${destdir}${prefix}, which this removes:\n"
                   "  ${command}")
  endforeach()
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

# kept(<why>): the entry at hand (shown, lines) stays, and stays recorded.
function(kept why)
  message(STATUS "Kept (${why}): ${shown}")
  set(left "${left}${lines}" PARENT_SCOPE)
endfunction()

# The record's entries, each a line and its "resolved" line.
set(left "")
set(header "")
set(entry "")
file(READ "${record}" text)
while(NOT text STREQUAL "")
  idbanner_pop_line(text line)
  if(line MATCHES "^(prefix|destdir)( |$)")
    string(APPEND header "${line}\n")
    continue()
  elseif(entry STREQUAL "" AND line MATCHES "^(file [0-9a-f]+|dir) ")
    set(entry "${line}")
    continue()
  elseif(entry STREQUAL "" OR NOT line MATCHES "^resolved (.*)")
    message(STATUS "Refused (not a line of an install record): ${line}")
    string(APPEND left "${line}\n")
    continue()
  endif()
  set(recorded "${CMAKE_MATCH_1}")
  set(lines "${entry}\n${line}\n")
  if(entry MATCHES "^file ([0-9a-f]+) (.*)")
    set(kind file)
    set(digest "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
  else()
    set(kind directory)
    string(REGEX REPLACE "^dir " "" path "${entry}")
  endif()
  set(entry "")
  set(shown "${path}")
  if(kind STREQUAL "directory")
    string(APPEND shown "/")
  endif()

  # Inside the destination: absolute, with no "." or ".." to climb out by.
  set(normal "${path}")
  cmake_path(SET normal NORMALIZE "${normal}")
  cmake_path(IS_PREFIX destination "${path}" inside)
  if(NOT IS_ABSOLUTE "${path}" OR NOT normal STREQUAL path OR NOT inside)
    message(STATUS "Refused (outside ${destination}): ${shown}")
    string(APPEND left "${lines}")
    continue()
  endif()

  idbanner_kind("${path}" now)
  if(now STREQUAL "missing")
    message(STATUS "Already gone: ${shown}")
    continue()
  endif()
  idbanner_resolved("${path}" resolved)
  if(NOT resolved STREQUAL recorded)
    kept("the way to it has changed since the install: it leads to ${resolved}")
    continue()
  endif()
  if(NOT now STREQUAL kind)
    set(what_now "a ${now}")
    if(now STREQUAL "special")
      set(what_now "a FIFO, device or socket")
    endif()
    kept("${what_now} now, not what the install wrote")
    continue()
  endif()

  if(kind STREQUAL "file")
    file(SHA256 "${path}" digest_now)
    if(NOT digest_now STREQUAL digest)
      kept("changed since the install")
      continue()
    endif()
    file(REMOVE "${path}")
    idbanner_kind("${path}" now)
    if(now STREQUAL "missing")
      message(STATUS "Removed: ${shown}")
    else()
      message(STATUS "Could not remove: ${shown}")
      string(APPEND left "${lines}")
    endif()
  else()
    remove_empty_directory("${path}" error)
    if(error STREQUAL "")
      message(STATUS "Removed: ${shown}")
    else()
      kept("${error}")
    endif()
  endif()
endwhile()

if(NOT left STREQUAL "")
  file(WRITE "${record}" "${header}${left}")
  message(FATAL_ERROR "Uninstall incomplete: what is left is named above, and recorded in "
                      "${record}, for the next uninstall")
endif()
file(REMOVE "${record}")
