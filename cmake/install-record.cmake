# Run by the install, twice (uninstall.cmake): first of all rules with
# idbanner_record_step "begin", to note which directories of the
# destinations (idbanner_destinations) and of the prefix are not there yet;
# last of all with "end", to write the record, idbanner_record: the files
# installed (CMAKE_INSTALL_MANIFEST_FILES), then the directories that the
# install made, deepest first.  DESTDIR, where set, goes in front of every
# path.  cpack's own installs, into its staging directory, are not recorded.
if("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
  return()
endif()

if(idbanner_record_step STREQUAL "begin")
  set(idbanner_made_dirs)
  foreach(destination IN LISTS idbanner_destinations)
    cmake_path(ABSOLUTE_PATH destination BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
    set(dir "$ENV{DESTDIR}${destination}")
    string(REGEX REPLACE "(.)/$" "\\1" dir "${dir}")
    while(NOT EXISTS "${dir}")
      list(APPEND idbanner_made_dirs "${dir}")
      cmake_path(GET dir PARENT_PATH dir)
    endwhile()
  endforeach()
  return()
endif()

# Directories made by an earlier install into the same place stay listed.
if(EXISTS "${idbanner_record}")
  file(STRINGS "${idbanner_record}" earlier REGEX "^dir ")
  foreach(line IN LISTS earlier)
    string(SUBSTRING "${line}" 4 -1 dir)
    if(IS_DIRECTORY "${dir}")
      list(APPEND idbanner_made_dirs "${dir}")
    endif()
  endforeach()
endif()
set(record)
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  string(APPEND record "file $ENV{DESTDIR}${file}\n")
endforeach()
list(REMOVE_DUPLICATES idbanner_made_dirs)
list(SORT idbanner_made_dirs ORDER DESCENDING) # a directory's own come before it
foreach(dir IN LISTS idbanner_made_dirs)
  string(APPEND record "dir ${dir}\n")
endforeach()
file(WRITE "${idbanner_record}" "${record}")
