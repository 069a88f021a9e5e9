# Included by the install (install-rules.cmake): once before the first rule,
# then after every rule, each time writing the record of what this install
# has put in place so far.  So an install that fails part way still leaves a
# record of what it did write.  Uninstall reads it (uninstall-script.cmake).
#
# The record of an install into a destination (DESTDIR, then the prefix) is
# install-records/<SHA-256 of the destination>.txt in the build tree, so
# that installs into different places never overwrite each other's.  A line
# each, with absolute, normalised paths inside the destination:
#   file <SHA-256> <path>   a file that an install wrote, as it wrote it
#   dir <path>              a directory that an install made, deepest first
# An earlier install into the same destination stays recorded, but where
# this one has written the file again.
#
# Paths are never handled as CMake lists, in which a "[" without its "]"
# joins elements: each list here is text, a path a line (record-lines.cmake).
#
# Set by the code before the first rule: idbanner_build_dir and
# idbanner_destinations (the rules' destinations, a line each).

# cpack's own installs, into its staging directory, are not recorded
# (packaging/cpack-options.cmake.in).
if(DEFINED ENV{IDBANNER_CPACK_STAGING})
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/record-lines.cmake)

if(NOT DEFINED idbanner_record)
  set(idbanner_destination "${CMAKE_INSTALL_PREFIX}")
  cmake_path(ABSOLUTE_PATH idbanner_destination NORMALIZE)
  set(idbanner_destination "$ENV{DESTDIR}${idbanner_destination}")
  # Refused before anything is written: what CMake or the record cannot carry.
  if(idbanner_destination MATCHES ";")
    message(FATAL_ERROR "Refusing to install into ${idbanner_destination}: "
      "CMake reads a ';' in a path as a list separator, and the install would go astray")
  endif()
  if(idbanner_destination MATCHES "\n")
    message(FATAL_ERROR "Refusing to install into a path with a newline in it: "
      "the install record holds one path a line")
  endif()
  cmake_path(SET idbanner_destination NORMALIZE "${idbanner_destination}")
  string(REGEX REPLACE "(.)/$" "\\1" idbanner_destination "${idbanner_destination}")
  string(SHA256 key "${idbanner_destination}")
  set(idbanner_record "${idbanner_build_dir}/install-records/${key}.txt")

  # The directories that the install may make: those of each destination,
  # and their parents up to the prefix, that are not there yet.  Those an
  # earlier install made join them.
  set(idbanner_new_dirs "")
  set(text "${idbanner_destinations}")
  while(NOT text STREQUAL "")
    idbanner_pop_line(text dir)
    if(IS_ABSOLUTE "${dir}")
      set(dir "$ENV{DESTDIR}${dir}")
    else()
      set(dir "${idbanner_destination}/${dir}")
    endif()
    cmake_path(SET dir NORMALIZE "${dir}")
    string(REGEX REPLACE "(.)/$" "\\1" dir "${dir}")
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

  set(idbanner_earlier_files "")
  if(EXISTS "${idbanner_record}")
    file(READ "${idbanner_record}" text)
    while(NOT text STREQUAL "")
      idbanner_pop_line(text line)
      if(line MATCHES "^file [0-9a-f]+ (.*)")
        string(APPEND idbanner_earlier_files "${line}\n")
      elseif(line MATCHES "^dir (.*)")
        string(APPEND idbanner_new_dirs "${CMAKE_MATCH_1}\n")
      endif()
    endwhile()
  endif()
endif()

# The files that this install has written so far (CMake lists them without
# DESTDIR), then the earlier ones that it has not written again.
set(record "")
set(written "")
string(REPLACE ";" "\n" text "${CMAKE_INSTALL_MANIFEST_FILES}")
if(NOT text STREQUAL "")
  string(APPEND text "\n")
endif()
while(NOT text STREQUAL "")
  idbanner_pop_line(text file)
  cmake_path(SET file NORMALIZE "$ENV{DESTDIR}${file}")
  if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
    file(SHA256 "${file}" digest)
    string(APPEND record "file ${digest} ${file}\n")
    string(APPEND written "${file}\n")
  endif()
endwhile()
set(text "${idbanner_earlier_files}")
while(NOT text STREQUAL "")
  idbanner_pop_line(text line)
  string(REGEX REPLACE "^file [0-9a-f]+ " "" file "${line}")
  string(FIND "\n${written}" "\n${file}\n" again)
  if(again EQUAL -1 AND EXISTS "${file}")
    string(APPEND record "${line}\n")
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
  if(IS_DIRECTORY "${dir}" AND seen EQUAL -1)
    string(APPEND dirs "${dir}\n")
    string(REGEX MATCHALL "/" slashes "${dir}")
    list(LENGTH slashes n)
    string(APPEND dirs_at_${n} "${dir}\n")
    if(n GREATER depth)
      set(depth ${n})
    endif()
  endif()
endwhile()
while(depth GREATER 0)
  string(REGEX REPLACE "([^\n]*\n)" "dir \\1" lines "${dirs_at_${depth}}")
  string(APPEND record "${lines}")
  unset(dirs_at_${depth})
  math(EXPR depth "${depth} - 1")
endwhile()

file(WRITE "${idbanner_record}" "${record}")
