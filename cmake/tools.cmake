# The programs the build runs besides its compiler, each named.
# A toolchain file has named them already.  A build with the host's compiler
# on Debian or Ubuntu gets the host's GNU binutils here, over CMake's search.
# Elsewhere CMake's own search stands: no Debian package names the tools.
include(${PROJECT_SOURCE_DIR}/cmake/toolchains/tools.cmake)
if(NOT CMAKE_TOOLCHAIN_FILE AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_LIBRARY_ARCHITECTURE)
  idbanner_binutils(${CMAKE_CXX_LIBRARY_ARCHITECTURE} ${idbanner_binutils})
endif()
# dlltool makes Windows import libraries: outside Windows CMake's search
# finds one all the same where LLVM is installed, which no build here runs.
if(NOT WIN32)
  unset(CMAKE_DLLTOOL CACHE)
endif()

# A tree configured before keeps, in CMakeFiles/<version>/CMakeCXXCompiler.cmake,
# the archiver and linker that CMake found then, which project() reads back
# as plain variables over the cache: the named ones win here.
get_property(idbanner_named_tools GLOBAL PROPERTY IDBANNER_NAMED_TOOLS)
list(REMOVE_DUPLICATES idbanner_named_tools)
foreach(tool IN LISTS idbanner_named_tools)
  set(CMAKE_${tool} "$CACHE{CMAKE_${tool}}")
endforeach()
