# The uninstall target: `cmake --build <dir> --target uninstall` removes what
# the last `cmake --install` of this build tree put in place, and the
# directories that it made and that are left empty.
#
# The install writes its own record, install_record.txt
# (install-record.cmake): the manifest that CMake writes
# (install_manifest.txt) is rewritten by every cpack run, which installs
# into a staging directory of its own.  Included by install-rules.cmake
# before any install rule.
set(IDBANNER_INSTALL_RECORD ${PROJECT_BINARY_DIR}/install_record.txt)
set(record_script ${CMAKE_CURRENT_LIST_DIR}/install-record.cmake)

# First of all rules.
install(CODE "
set(idbanner_record \"${IDBANNER_INSTALL_RECORD}\")
set(idbanner_destinations \"$<TARGET_PROPERTY:idbanner,IDBANNER_INSTALL_DESTINATIONS>\")
set(idbanner_record_step begin)")
install(SCRIPT ${record_script})
# Last of all, at the end of the top directory.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL install CODE "set(idbanner_record_step end)")
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL install SCRIPT ${record_script})

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${IDBANNER_INSTALL_RECORD}
    -P ${CMAKE_CURRENT_LIST_DIR}/uninstall-script.cmake
  COMMENT "Removing what the last install of this build tree put in place" VERBATIM)
