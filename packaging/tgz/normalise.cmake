# The .tar.gz's owners, order and times (packaging/normalise.cmake), by
# normalise.py beside this file: strip-nondeterminism does not rewrite a tar.
if(CPACK_IDBANNER_PYTHON)
  execute_process(COMMAND "${CPACK_IDBANNER_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/normalise.py"
    "$ENV{SOURCE_DATE_EPOCH}" "${package}" COMMAND_ERROR_IS_FATAL ANY)
endif()
