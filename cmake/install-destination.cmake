# What the install record (install-record.cmake) and uninstall
# (uninstall-script.cmake) both need to agree on: where an install goes,
# where its record is, and what a path is now.

# idbanner_destination(<destination> <record>): the destination that DESTDIR
# and CMAKE_INSTALL_PREFIX name, absolute and normalised, and the path of its
# record in the build tree idbanner_build_dir; idbanner_prefix and
# idbanner_destdir are the two parts, as absolute paths.  An empty prefix is the root
# (the install scripts make "/" so).  A destination that CMake would not
# write where it says, or that the record cannot carry, is a fatal error,
# before anything is written or removed:
# - a relative DESTDIR, which an uninstall from another directory would
#   take for another place;
# - a ";", which CMake reads as a list separator;
# - a newline, since the record holds one path a line;
# - outside Windows, a "\", which CMake turns into "/", and a leading "~",
#   which it turns into the home directory.
# Run as a script, which would otherwise get CMake's oldest policies.
cmake_policy(VERSION 3.25)

function(idbanner_destination destination_var record_var)
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  if(prefix STREQUAL "")
    set(prefix /)
  endif()
  set(destdir "$ENV{DESTDIR}")
  foreach(what IN ITEMS prefix destdir)
    set(path "${${what}}")
    if(path MATCHES ";")
      set(why "CMake reads a ';' in a path as a list separator")
    elseif(path MATCHES "\n")
      set(why "the install record holds one path a line")
    elseif(NOT CMAKE_HOST_WIN32 AND path MATCHES [[\\]])
      set(why "CMake turns a '\\' in a path into '/'")
    elseif(NOT CMAKE_HOST_WIN32 AND path MATCHES "^~")
      set(why "CMake turns a leading '~' into the home directory")
    elseif(what STREQUAL "destdir" AND NOT path STREQUAL "" AND NOT IS_ABSOLUTE "${path}")
      set(why "it is relative, and an uninstall from another directory would take it elsewhere")
    else()
      continue()
    endif()
    string(TOUPPER "${what}" name)
    if(name STREQUAL "PREFIX")
      set(name "the prefix")
    endif()
    message(FATAL_ERROR "Refusing ${name} ${path}: ${why}, and the install would go astray")
  endforeach()

  cmake_path(ABSOLUTE_PATH prefix NORMALIZE)
  if(destdir STREQUAL "")
    set(destination "${prefix}")
  else()
    cmake_path(ABSOLUTE_PATH destdir NORMALIZE)
    # DESTDIR goes in front of the prefix as text, as the install puts it.
    cmake_path(SET destination NORMALIZE "${destdir}/${prefix}")
  endif()
  string(REGEX REPLACE "([^:])/$" "\\1" destination "${destination}")
  string(SHA256 key "${destination}")
  set(idbanner_prefix "${prefix}" PARENT_SCOPE)
  set(idbanner_destdir "${destdir}" PARENT_SCOPE)
  set(${destination_var} "${destination}" PARENT_SCOPE)
  set(${record_var} "${idbanner_build_dir}/install-records/${key}.txt" PARENT_SCOPE)
endfunction()

# idbanner_kind(<path> <kind>): what the path is now, by lstat: without
# following a final symlink and without opening it, so that a FIFO or a
# device is never read.  One of: missing, symlink, directory, file (a
# regular file), special (a FIFO, device or socket).
function(idbanner_kind path kind_var)
  if(IS_SYMLINK "${path}")
    set(kind symlink)
  elseif(NOT EXISTS "${path}")
    set(kind missing)
  elseif(IS_DIRECTORY "${path}")
    set(kind directory)
  elseif(CMAKE_HOST_WIN32)
    # No FIFO or device lives in a Windows directory.
    set(kind file)
  else()
    # find's own test of the type, by lstat (the path is absolute: no option).
    execute_process(COMMAND find "${path}" -prune -type f
      OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND found STREQUAL "${path}\n")
      set(kind file)
    else()
      set(kind special)
    endif()
  endif()
  set(${kind_var} ${kind} PARENT_SCOPE)
endfunction()

# idbanner_resolved(<path> <resolved>): where the path leads, with every
# symlink of its directories resolved but not one of its last name: what it
# names as rmdir or unlink would find it.
function(idbanner_resolved path resolved_var)
  cmake_path(GET path PARENT_PATH parent)
  cmake_path(GET path FILENAME name)
  file(REAL_PATH "${parent}" parent)
  string(REGEX REPLACE "/$" "" parent "${parent}")
  set(${resolved_var} "${parent}/${name}" PARENT_SCOPE)
endfunction()
