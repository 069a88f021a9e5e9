# The CPU that a build with the host's own compiler makes the program for:
# the row of the table of CPUs (cmake/toolchains/cpus.cmake) whose GNU
# triple the compiler targets.  The compiler says it, not the machine: a
# 32-bit ARM userland on a 64-bit kernel is armhf, though uname says
# aarch64.  The program then gets that row's flags, as its cross builds do,
# and its names, in the artifacts' names and the tests.  A toolchain file
# has chosen its CPU already; a compiler of no row keeps CMake's names.
if(IDBANNER_CPU_NAME OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
include(${PROJECT_SOURCE_DIR}/cmake/toolchains/cpus.cmake)
# Debian's multiarch triple, which CMake reads from the compiler's library
# directories, or else the compiler's own.
set(idbanner_triple ${CMAKE_CXX_LIBRARY_ARCHITECTURE})
if(NOT idbanner_triple)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE idbanner_triple OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
foreach(idbanner_row IN LISTS idbanner_cpus)
  if(idbanner_cpu_${idbanner_row}_GNU STREQUAL idbanner_triple)
    idbanner_cpu(${idbanner_row})
    string(PREPEND CMAKE_CXX_FLAGS "${IDBANNER_CPU_FLAGS} ")
    break()
  endif()
endforeach()
