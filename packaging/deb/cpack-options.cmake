# cpack's settings for the .deb.  For another architecture, dpkg-shlibdeps
# reads that architecture's libraries.
if(DEFINED CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
endif()
# The named programs, not the first on PATH.
set(FILE_EXECUTABLE "${CPACK_IDBANNER_FILE}")
set(SHLIBDEPS_EXECUTABLE "${CPACK_IDBANNER_DPKG_SHLIBDEPS}")
set(DPKG_CMD "${CPACK_IDBANNER_DPKG}")
