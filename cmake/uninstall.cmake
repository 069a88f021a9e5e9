# The uninstall target: `cmake --build <dir> --target uninstall` removes what
# the last `cmake --install` of this build tree put in place, and the
# directories that it made and that are left empty.
#
# The install writes its own record, install_record.txt: the manifest that
# CMake writes (install_manifest.txt) is rewritten by every cpack run, which
# installs into a staging directory of its own (_CPack_Packages).  Included
# by install-rules.cmake before any install rule.
set(IDBANNER_INSTALL_RECORD ${PROJECT_BINARY_DIR}/install_record.txt)

# First of all rules: note which directories of the destinations (and the
# prefix's own) are not there yet.  DESTDIR, where set, goes in front of
# every path, as it does for the files.
install(CODE "
set(idbanner_record_install TRUE)
if(\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" MATCHES \"/_CPack_Packages/\")
  set(idbanner_record_install FALSE)
endif()
set(idbanner_made_dirs)
foreach(destination IN ITEMS $<TARGET_PROPERTY:idbanner,IDBANNER_INSTALL_DESTINATIONS>)
  cmake_path(ABSOLUTE_PATH destination BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
  set(dir \"\$ENV{DESTDIR}\${destination}\")
  string(REGEX REPLACE \"(.)/$\" \"\\\\1\" dir \"\${dir}\")
  while(NOT EXISTS \"\${dir}\")
    list(APPEND idbanner_made_dirs \"\${dir}\")
    cmake_path(GET dir PARENT_PATH dir)
  endwhile()
endforeach()
")

# Last of all rules, at the end of the top directory: write the record.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL install CODE "
if(idbanner_record_install)
  set(record)
  if(EXISTS \"${IDBANNER_INSTALL_RECORD}\")
    # Directories made by an earlier install into the same place stay listed.
    file(STRINGS \"${IDBANNER_INSTALL_RECORD}\" earlier REGEX \"^dir \")
    foreach(line IN LISTS earlier)
      string(SUBSTRING \"\${line}\" 4 -1 dir)
      if(IS_DIRECTORY \"\${dir}\")
        list(APPEND idbanner_made_dirs \"\${dir}\")
      endif()
    endforeach()
  endif()
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(APPEND record \"file \$ENV{DESTDIR}\${file}\\n\")
  endforeach()
  list(REMOVE_DUPLICATES idbanner_made_dirs)
  # Deepest first, so that each is empty by the time it is removed.
  list(SORT idbanner_made_dirs ORDER DESCENDING)
  foreach(dir IN LISTS idbanner_made_dirs)
    string(APPEND record \"dir \${dir}\\n\")
  endforeach()
  file(WRITE \"${IDBANNER_INSTALL_RECORD}\" \"\${record}\")
endif()
")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${IDBANNER_INSTALL_RECORD}
    -P ${PROJECT_SOURCE_DIR}/cmake/uninstall-script.cmake
  COMMENT "Removing what the last install of this build tree put in place" VERBATIM)
