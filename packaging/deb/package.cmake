# A Debian package, installed under the preset's prefix, /usr.  Debian's own
# files go beside the README, and dpkg-shlibdeps computes Depends.
list(APPEND CPACK_GENERATOR DEB)
idbanner_package_tool(strip-nondeterminism strip-nondeterminism "the .deb keeps the builder's owners and times")
# The programs that cpack's DEB generator runs, each named.
idbanner_package_tool(file file "")
idbanner_package_tool(dpkg-shlibdeps dpkg-dev "")
idbanner_package_tool(dpkg dpkg "")
set(CPACK_READELF_EXECUTABLE ${CMAKE_READELF})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${IDBANNER_CONTACT_MAILBOX}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Cross built, the package is for the CPU built for.
if(CMAKE_CROSSCOMPILING AND IDBANNER_CPU_DEBIAN)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${IDBANNER_CPU_DEBIAN})
endif()

# The package's changelog, made from CHANGELOG.md.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
idbanner_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_BINARY_DIR}/changelog
  "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
idbanner_gzip(changelog)

# The licence's text is LICENSE's, below its copyright line, as Debian's
# copyright format writes it: each line indented, a blank line a dot.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "${IDBANNER_COPYRIGHT}" at)
string(LENGTH "${IDBANNER_COPYRIGHT}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${license}" ${at} -1 license)
string(STRIP "${license}" license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " license "${license}")
set(IDBANNER_LICENSE_TEXT " ${license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
idbanner_install_directories(${CMAKE_INSTALL_DATADIR}/lintian/overrides)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME idbanner)
