# cpack makes the release artifacts of this build, one in each format that
# IDBANNER_PACKAGE_FORMATS lists, all from the one program.  A format is a
# folder of packaging/, named as its CPack generator in lower case: its
# package.cmake (included here) adds the generator and sets whatever else
# the format needs, install rules included; its normalise.cmake, if it has
# one, makes the artifact the same bytes for every builder; its artifact.py
# tells the tests how to list and unpack it; its lint, if it has one, is
# CI's check of it; its packages, if its tools need any, the Debian
# packages that .ci/packages names for each build that makes the format,
# and its test-packages those that read and lint it; its
# cpack-options.cmake, if it has one, what it needs of cpack's settings as
# cpack runs (packaging/cpack-options.cmake.in); any other file is one that
# these read, or that the release's scripts read for a package of the
# format (deb/keyring-lintian-overrides, the keyring package's), a
# template or data, which says in its opening lines what it is where its
# format lets it.  Beside each artifact goes its SHA-256
# checksum, and two runs of the same build give the same bytes
# (packaging/cpack-options.cmake.in).
if(NOT IDBANNER_PACKAGE_FORMATS)
  if(WIN32)
    set(IDBANNER_PACKAGE_FORMATS zip)
  elseif(IDBANNER_MUSL_TRIPLE)
    # The portable release of a CPU of the table: the formats its row names.
    set(IDBANNER_PACKAGE_FORMATS ${IDBANNER_CPU_FORMATS}) # cmake/toolchains/cpus.cmake
  else()
    set(IDBANNER_PACKAGE_FORMATS tgz)
  endif()
endif()
foreach(format IN LISTS IDBANNER_PACKAGE_FORMATS)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/packaging/${format}/package.cmake)
    message(FATAL_ERROR "IDBANNER_PACKAGE_FORMATS: no packaging/${format}/package.cmake")
  endif()
endforeach()

# idbanner_package_tool(<program> <package> <what goes without it>): a tool
# that packaging runs at cpack time, as CPACK_IDBANNER_<PROGRAM> (upper
# case, - as _).  Packages are built on Linux (packaging/stage.cmake), where
# it is the one that Debian's <package> puts in /usr/bin, so that every
# builder runs the same one, or configure stops with a line naming the
# package.  On another host (a Windows one's .zip) it is the first found,
# or a line saying what goes without it.
function(idbanner_package_tool program package without)
  string(TOUPPER "${program}" variable)
  string(REPLACE "-" "_" variable "IDBANNER_${variable}")
  if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    idbanner_debian_program(path /usr/bin/${program} ${package})
    set(CPACK_${variable} ${path} PARENT_SCOPE)
    return()
  endif()
  find_program(${variable} ${program})
  set(CPACK_${variable} ${${variable}} PARENT_SCOPE)
  if(NOT ${variable})
    message(STATUS "idbanner: no ${program}; ${without}")
  endif()
endfunction()

# A tar's owners and order are made the same for every builder by Python
# (packaging/normalise-tar.py): on Linux the system's, whose tarfile module
# is the one that every builder with the python3 package has, not a
# virtual environment's or pyenv's that comes first on PATH.  Found where
# a format of the build is a tar: its normalise.cmake rewrites one.
set(tar_formats "")
foreach(format IN LISTS IDBANNER_PACKAGE_FORMATS)
  set(normaliser ${PROJECT_SOURCE_DIR}/packaging/${format}/normalise.cmake)
  if(EXISTS ${normaliser})
    file(READ ${normaliser} text)
    if(text MATCHES "idbanner_normalise_tar\\(")
      list(APPEND tar_formats ${format})
    endif()
  endif()
endforeach()
if(NOT tar_formats)
  # No tar to normalise.
elseif(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  # Looked for as cpack runs (packaging/normalise.cmake): a build that makes
  # no package, a distributor's, needs no python3.
  set(CPACK_IDBANNER_PYTHON /usr/bin/python3)
  set(CPACK_IDBANNER_PYTHON_PACKAGE python3)
else()
  find_package(Python3 3.8 COMPONENTS Interpreter)
  set(CPACK_IDBANNER_PYTHON ${Python3_EXECUTABLE})
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "idbanner: no python3; a tar keeps the builder's owners and entry order")
  endif()
endif()

set(CPACK_PACKAGE_VENDOR ${IDBANNER_PUBLISHER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION ${IDBANNER_DESCRIPTION})
# The .deb's Homepage and the .rpm's URL, where the build is given one.
set(CPACK_PACKAGE_HOMEPAGE_URL ${IDBANNER_HOMEPAGE_URL})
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

foreach(format IN LISTS IDBANNER_PACKAGE_FORMATS)
  set(package_dir ${PROJECT_SOURCE_DIR}/packaging/${format})
  include(${package_dir}/package.cmake)
endforeach()

# Whoever builds it, the same bytes: the staged tree's modes and times set
# before each package is made, and each archive's owners, order and times
# after, by its format's normalise.cmake (packaging/stage.cmake,
# packaging/normalise.cmake).
list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/normalise.cmake)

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
