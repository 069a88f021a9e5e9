# cpack makes this build's release artifacts, all from the one program.
# Each format is a folder of packaging/, named as its CPack generator in
# lower case.  It holds package.cmake, and any of the others:
#   package.cmake        adds the generator, and all else the format needs
#   normalise.cmake      makes the artifact the same bytes for every builder
#   cpack-options.cmake  what the format needs of cpack's settings as it runs
#   artifact.py          how to list and unpack the artifact
#   lint                 the project's check of the artifact
#   packages             the Debian packages that making the format needs
#   test-packages        those that reading and linting it need
# Any other file is a template or data that a script reads.
# Each artifact gets a SHA-256 checksum beside it.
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
# that cpack runs, as CPACK_IDBANNER_<PROGRAM> (upper case, - as _).
# On Linux it is Debian's, in /usr/bin, or configure stops and names <package>.
# On another host it is the first found, or configure says what goes without.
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

# Python makes a tar's owners and order the same for every builder.
# On Linux it is the system's, not a virtual environment's first on PATH.
# Only a build with a tar format needs it: that format's normalise.cmake.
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
  # Looked for as cpack runs, so a build that makes no package needs no python3.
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

# Whoever builds it, the same bytes.  The staged tree's modes and times are
# set before each package is made, and each archive is normalised after.
list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/normalise.cmake)

find_package(Git QUIET)
configure_file(packaging/cpack-options.cmake.in cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-options.cmake)
include(CPack)

# The source archive, made by the dist target, and by package_source.
# CPack's own source package would copy the whole source directory, build
# trees and all, so its configuration is removed.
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
