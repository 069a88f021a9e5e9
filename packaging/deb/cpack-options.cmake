# Read by cpack before it makes the .deb (packaging/cpack-options.cmake.in).
# A package for another architecture: dpkg-shlibdeps reads that
# architecture's libraries.
if(DEFINED CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
endif()
