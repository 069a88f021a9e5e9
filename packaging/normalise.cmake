# Run by cpack once it has made the package, before it checksums it
# (CPACK_POST_BUILD_SCRIPTS): normalise.py rewrites each archive's owners,
# order and times, which cpack takes from the builder.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(tar\\.gz|zip|deb)$")
    execute_process(
      COMMAND "${CPACK_IDBANNER_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/normalise.py"
        "$ENV{SOURCE_DATE_EPOCH}" "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
