# Read by cpack before it makes the .deb (packaging/cpack-options.cmake.in).
# A package for another architecture: dpkg-shlibdeps reads that
# architecture's libraries.
if(DEFINED CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
endif()
# The programs that cpack's DEB generator would otherwise find on PATH,
# as package.cmake named them.
set(FILE_EXECUTABLE "${CPACK_IDBANNER_FILE}")
set(SHLIBDEPS_EXECUTABLE "${CPACK_IDBANNER_DPKG_SHLIBDEPS}")
set(DPKG_CMD "${CPACK_IDBANNER_DPKG}")
