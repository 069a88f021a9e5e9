# cpack makes the release artifact of this build, in the format that
# IDBANNER_PACKAGE_FORMAT names: packaging/<format>/package.cmake sets its
# generator and whatever else it needs, install rules included.  Beside each
# artifact goes its SHA-256 checksum, and two runs of the same build give the
# same bytes (packaging/cpack-options.cmake.in).
if(NOT IDBANNER_PACKAGE_FORMAT)
  if(WIN32)
    set(IDBANNER_PACKAGE_FORMAT zip)
  else()
    set(IDBANNER_PACKAGE_FORMAT tgz)
  endif()
endif()
set(package_dir ${PROJECT_SOURCE_DIR}/packaging/${IDBANNER_PACKAGE_FORMAT})
if(NOT EXISTS ${package_dir}/package.cmake)
  message(FATAL_ERROR "IDBANNER_PACKAGE_FORMAT=${IDBANNER_PACKAGE_FORMAT}: no ${package_dir}/package.cmake")
endif()

set(CPACK_PACKAGE_VENDOR "the idbanner authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION "\
idbanner writes the same eight-line identification banner to standard
output on every run and exits.  It takes no input: arguments are ignored
and standard input is never read.  A banner that could not be written in
full is reported on standard error and by a failing exit status.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

# The platform in the artifact's name: the system, then the architecture as
# the platform's own users name it.  The host's glibc says so in the name,
# so that it is never taken for the portable release (linux-musl).
string(TOLOWER "${CMAKE_SYSTEM_NAME}" system)
if(IDBANNER_CPU_NAME)
  set(architecture ${IDBANNER_CPU_NAME}) # cmake/toolchains/cpus.cmake
else()
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" architecture)
endif()
if(WIN32 AND architecture MATCHES "^(x86_64|amd64)$")
  set(architecture x64)
endif()
set(CPACK_SYSTEM_NAME ${system}-${architecture})
if(IDBANNER_LIBC STREQUAL "glibc")
  string(APPEND CPACK_SYSTEM_NAME -glibc)
endif()

include(${package_dir}/package.cmake)

# Whoever builds it, the same bytes: the staged tree's modes and times set
# before the package is made, and the archives' owners, order and times
# after (packaging/stage.cmake, packaging/normalise.py).
list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/normalise.cmake)
if(IDBANNER_PACKAGE_FORMAT MATCHES "^(zip|deb)$")
  find_program(IDBANNER_STRIP_NONDETERMINISM strip-nondeterminism)
  set(CPACK_IDBANNER_STRIP_NONDETERMINISM ${IDBANNER_STRIP_NONDETERMINISM})
  if(NOT IDBANNER_STRIP_NONDETERMINISM)
    message(STATUS "idbanner: no strip-nondeterminism; the ${IDBANNER_PACKAGE_FORMAT} keeps the builder's owners, order and times")
  endif()
elseif(IDBANNER_PACKAGE_FORMAT STREQUAL "tgz")
  find_package(Python3 3.8 COMPONENTS Interpreter)
  set(CPACK_IDBANNER_PYTHON ${Python3_EXECUTABLE})
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "idbanner: no python3; the archive keeps the builder's owners and entry order")
  endif()
endif()

find_package(Git QUIET)
configure_file(packaging/cpack-options.cmake.in cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-options.cmake)
include(CPack)

# The source archive (packaging/source/archive.cmake), made by the dist
# target, and by package_source, the name that CMake users type for it.
# CPack's own source package would copy the whole source directory, build
# trees and all, into the build tree: its configuration goes, and with it
# CMake's package_source target.
file(REMOVE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)
if(GIT_EXECUTABLE AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -DGIT=${GIT_EXECUTABLE} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DNAME=${PROJECT_NAME}-${PROJECT_VERSION} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
      -P ${PROJECT_SOURCE_DIR}/packaging/source/archive.cmake
    VERBATIM)
  add_custom_target(package_source DEPENDS dist)
else()
  message(STATUS "idbanner: not a git checkout, so no dist target: the source archive is made from one")
endif()
