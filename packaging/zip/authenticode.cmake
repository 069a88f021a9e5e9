# The staged Windows program, signed where a code-signing certificate is
# given (Authenticode, SHA-256).  It is signed before the zip is made, so the
# zip, its checksum and the manifests all describe the signed program.
# The certificate and its password file come from the environment alone.
if("$ENV{IDBANNER_AUTHENTICODE_PFX}" STREQUAL "")
  return()
endif()
if("$ENV{IDBANNER_AUTHENTICODE_PASSWORD_FILE}" STREQUAL "")
  message(FATAL_ERROR "IDBANNER_AUTHENTICODE_PFX is set, but not IDBANNER_AUTHENTICODE_PASSWORD_FILE")
endif()
find_program(IDBANNER_OSSLSIGNCODE osslsigncode)
if(NOT IDBANNER_OSSLSIGNCODE)
  message(FATAL_ERROR "No osslsigncode to sign the Windows program; on Debian or Ubuntu, "
                      "apt-get install osslsigncode")
endif()
set(timestamp)
if(NOT "$ENV{IDBANNER_TIMESTAMP_URL}" STREQUAL "")
  set(timestamp -ts "$ENV{IDBANNER_TIMESTAMP_URL}")
endif()
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/bin/*.exe")
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${IDBANNER_OSSLSIGNCODE}" sign -pkcs12 "$ENV{IDBANNER_AUTHENTICODE_PFX}"
      -readpass "$ENV{IDBANNER_AUTHENTICODE_PASSWORD_FILE}" -h sha256
      -n "${CPACK_PACKAGE_NAME}" ${timestamp} -in "${program}" -out "${program}.signed"
    OUTPUT_QUIET RESULT_VARIABLE status ERROR_VARIABLE why)
  if(NOT status EQUAL 0)
    file(REMOVE "${program}.signed")
    message(FATAL_ERROR "Could not sign ${program}: ${why}")
  endif()
  file(RENAME "${program}.signed" "${program}")
  file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  message(STATUS "Signed: ${program}")
endforeach()
