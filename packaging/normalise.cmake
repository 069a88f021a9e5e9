# Each package, once made and before its checksum, the same for every builder.
# cpack takes owners, order and times from the builder.  The format's own
# normalise.cmake, where it has one, rewrites them; it gets the path as `package`.

# idbanner_strip_nondeterminism(<option>...): the package through
# strip-nondeterminism with those options.  Its zip times are local, so it
# runs in UTC.
function(idbanner_strip_nondeterminism)
  if(CPACK_IDBANNER_STRIP_NONDETERMINISM)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${CPACK_IDBANNER_STRIP_NONDETERMINISM}"
      ${ARGN} --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${package}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endfunction()

# idbanner_normalise_tar(): the package, a tar, through normalise-tar.py:
# strip-nondeterminism does not rewrite a tar.
function(idbanner_normalise_tar)
  if(CPACK_IDBANNER_PYTHON_PACKAGE AND NOT EXISTS "${CPACK_IDBANNER_PYTHON}")
    message(FATAL_ERROR "No ${CPACK_IDBANNER_PYTHON} found; on Debian or Ubuntu, "
      "apt-get install ${CPACK_IDBANNER_PYTHON_PACKAGE}")
  endif()
  if(CPACK_IDBANNER_PYTHON)
    execute_process(COMMAND "${CPACK_IDBANNER_PYTHON}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/normalise-tar.py"
      "$ENV{SOURCE_DATE_EPOCH}" "${package}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endfunction()

string(TOLOWER "${CPACK_GENERATOR}" format)
set(normaliser "${CMAKE_CURRENT_LIST_DIR}/${format}/normalise.cmake")
if(EXISTS "${normaliser}")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    include("${normaliser}")
  endforeach()
endif()
