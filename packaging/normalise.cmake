# Run by cpack once it has made the package, before it checksums it
# (CPACK_POST_BUILD_SCRIPTS): each archive's owners, order and times, which
# cpack takes from the builder, become the same for every builder.  A .zip
# and the ar archive of a .deb are strip-nondeterminism's (Debian's
# reproducible-builds tool; its zip times are local, so it runs in UTC); a
# .tar.gz, which it does not rewrite, is normalise.py's.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$" AND CPACK_IDBANNER_PYTHON)
    set(command "${CPACK_IDBANNER_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/normalise.py")
  elseif(package MATCHES "\\.(zip|deb)$" AND CPACK_IDBANNER_STRIP_NONDETERMINISM)
    set(type --type zip)
    if(package MATCHES "\\.deb$")
      set(type --normalizers +ar --type ar) # ar is off unless asked for
    endif()
    set(command ${CMAKE_COMMAND} -E env TZ=UTC "${CPACK_IDBANNER_STRIP_NONDETERMINISM}"
      ${type} --timestamp)
  else()
    continue()
  endif()
  execute_process(COMMAND ${command} "$ENV{SOURCE_DATE_EPOCH}" "${package}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
