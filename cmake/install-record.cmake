# Included by the install (install-rules.cmake): once before the first rule,
# then after every rule, each time writing the record of what this install
# has put in place so far.  So an install that fails part way still leaves a
# record of what it did write.  Uninstall reads it (uninstall-script.cmake).
#
# The record of an install into a destination (DESTDIR, then the prefix) is
# install-records/<SHA-256 of the destination>.txt in the build tree, so
# that installs into different places never overwrite each other's
# (install-destination.cmake).  A line each, with absolute, normalised
# paths:
#   prefix <path>             the install's prefix and DESTDIR, which
#   destdir <path>            uninstall names when it lists the records
#   file <SHA-256> <path>     a regular file that an install wrote, as it
#                             wrote it
#   dir <path>                a directory that an install made, deepest first
#   resolved <path>           after each file or dir: where its path led when
#                             it was written, every symlink of its
#                             directories resolved
# A file that was in place before the install, as the install would have
# written it (CMake says "Up-to-date" and writes nothing), is the user's and
# is not recorded.  An earlier install into the same destination stays
# recorded, but where this one has written the file again.
#
# Paths are never handled as CMake lists, in which a "[" without its "]"
# joins elements: each list here is text, a path a line (record-lines.cmake).
#
# Set by the code before the first rule: idbanner_build_dir,
# idbanner_destinations (the rules' destinations) and idbanner_files (each
# file's destination and name, as <destination>/<name>), a line each.

# Run as a script, which would otherwise get CMake's oldest policies.
cmake_policy(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/record-lines.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/install-destination.cmake)

# <destination>/<name> of a rule as the path that the install writes.
macro(idbanner_installed_path relative result)
  if(IS_ABSOLUTE "${relative}")
    set(${result} "$ENV{DESTDIR}${relative}")
  else()
    set(${result} "${idbanner_destination}/${relative}")
  endif()
  cmake_path(SET ${result} NORMALIZE "${${result}}")
  string(REGEX REPLACE "([^:])/$" "\\1" ${result} "${${result}}")
endmacro()

if(NOT DEFINED idbanner_record)
  # Refused before anything is written: what CMake or the record cannot carry.
  idbanner_destination(idbanner_destination idbanner_record)
  # cpack's own installs, into its staging directory, are not recorded.
  if(idbanner_destination MATCHES "/_CPack_Packages/")
    set(idbanner_record "")
  endif()
endif()
if(idbanner_record STREQUAL "")
  return()
endif()

if(NOT DEFINED idbanner_new_dirs)
  # The directories that the install may make: those of each destination,
  # and their parents up to the prefix, that are not there yet.  Those an
  # earlier install made join them.
  set(idbanner_new_dirs "")
  set(text "${idbanner_destinations}")
  while(NOT text STREQUAL "")
    idbanner_pop_line(text dir)
    idbanner_installed_path("${dir}" dir)
    while(NOT EXISTS "${dir}" AND NOT IS_SYMLINK "${dir}")
      cmake_path(IS_PREFIX idbanner_destination "${dir}" inside)
      if(NOT inside)
        break()
      endif()
      string(FIND "\n${idbanner_new_dirs}" "\n${dir}\n" seen)
      if(seen EQUAL -1)
        string(APPEND idbanner_new_dirs "${dir}\n")
      endif()
      cmake_path(GET dir PARENT_PATH dir)
    endwhile()
  endwhile()

  # The user's own regular files where the install goes, with their digests.
  set(idbanner_users_files "")
  set(text "${idbanner_files}")
  while(NOT text STREQUAL "")
    idbanner_pop_line(text file)
    idbanner_installed_path("${file}" file)
    idbanner_kind("${file}" kind)
    if(kind STREQUAL "file")
      file(SHA256 "${file}" digest)
      string(APPEND idbanner_users_files "${digest} ${file}\n")
    endif()
  endwhile()

  # What an earlier install recorded: its files with their resolved paths.
  set(idbanner_earlier_files "")
  if(EXISTS "${idbanner_record}")
    file(READ "${idbanner_record}" text)
    while(NOT text STREQUAL "")
      idbanner_pop_line(text line)
      if(line MATCHES "^file [0-9a-f]+ (.*)")
        set(entry "${line}")
      elseif(line MATCHES "^dir (.*)")
        string(APPEND idbanner_new_dirs "${CMAKE_MATCH_1}\n")
        set(entry "")
      elseif(line MATCHES "^resolved " AND NOT entry STREQUAL "")
        string(APPEND idbanner_earlier_files "${entry}\n${line}\n")
        set(entry "")
      endif()
    endwhile()
  endif()
endif()

# The files that this install has written so far (CMake lists them without
# DESTDIR), but the user's own that it found in place; then the earlier
# ones that it has not written again.
set(record "prefix ${idbanner_prefix}\ndestdir ${idbanner_destdir}\n")
set(written "")
string(REPLACE ";" "\n" text "${CMAKE_INSTALL_MANIFEST_FILES}")
if(NOT text STREQUAL "")
  string(APPEND text "\n")
endif()
while(NOT text STREQUAL "")
  idbanner_pop_line(text file)
  cmake_path(SET file NORMALIZE "$ENV{DESTDIR}${file}")
  idbanner_kind("${file}" kind)
  if(kind STREQUAL "file")
    file(SHA256 "${file}" digest)
    string(FIND "\n${idbanner_users_files}" "\n${digest} ${file}\n" users)
    string(FIND "\n${idbanner_earlier_files}" "\nfile ${digest} ${file}\n" earlier)
    if(users EQUAL -1 OR NOT earlier EQUAL -1)
      idbanner_resolved("${file}" resolved)
      string(APPEND record "file ${digest} ${file}\nresolved ${resolved}\n")
    endif()
    string(APPEND written "${file}\n")
  endif()
endwhile()
set(text "${idbanner_earlier_files}")
while(NOT text STREQUAL "")
  idbanner_pop_line(text line)
  idbanner_pop_line(text resolved)
  string(REGEX REPLACE "^file [0-9a-f]+ " "" file "${line}")
  string(FIND "\n${written}" "\n${file}\n" again)
  if(again EQUAL -1 AND (EXISTS "${file}" OR IS_SYMLINK "${file}"))
    string(APPEND record "${line}\n${resolved}\n")
  endif()
endwhile()

# The directories made so far, deepest first, so that each is empty of the
# install's own by the time uninstall comes to it.
set(depth 0)
set(dirs "")
set(text "${idbanner_new_dirs}")
while(NOT text STREQUAL "")
  idbanner_pop_line(text dir)
  string(FIND "\n${dirs}" "\n${dir}\n" seen)
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}" AND seen EQUAL -1)
    string(APPEND dirs "${dir}\n")
    string(REGEX MATCHALL "/" slashes "${dir}")
    list(LENGTH slashes n)
    idbanner_resolved("${dir}" resolved)
    string(APPEND dirs_at_${n} "dir ${dir}\nresolved ${resolved}\n")
    if(n GREATER depth)
      set(depth ${n})
    endif()
  endif()
endwhile()
while(depth GREATER 0)
  string(APPEND record "${dirs_at_${depth}}")
  unset(dirs_at_${depth})
  math(EXPR depth "${depth} - 1")
endwhile()

file(WRITE "${idbanner_record}" "${record}")
