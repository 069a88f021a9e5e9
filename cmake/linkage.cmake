# Whether the program is linked statically or dynamically.
# A static program skips the dynamic loader, most of a dynamic run's start-up.
# A toolchain without a static C library, or on ELF without a static-pie's
# start file, gets a dynamic, position-independent program, and configure
# says why.  Sets IDBANNER_LINKAGE and IDBANNER_LIBC.
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

check_cxx_source_compiles([[
  #include <cstdio>
  #ifndef __GLIBC__
  #error not glibc
  #endif
  int main() { return 0; }
  ]] IDBANNER_GLIBC)
if(IDBANNER_GLIBC)
  set(IDBANNER_LIBC glibc)
else()
  set(IDBANNER_LIBC other)
endif()

# A toolchain file may allow a static program only (IDBANNER_STATIC_ONLY).
if(IDBANNER_STATIC_ONLY AND NOT IDBANNER_STATIC)
  message(FATAL_ERROR "IDBANNER_STATIC=OFF is refused: ${IDBANNER_STATIC_ONLY}")
endif()

# idbanner_why_not_static(<variable>): why this toolchain links no static
# program, as the compiler finds its files.  A static-pie needs the C
# library's static archive and its start file for one, rcrt1.o, which
# Debian's armhf glibc lacks.  A plain -static links there, but at a fixed
# address: the program stays position-independent, linked dynamically.
function(idbanner_why_not_static variable)
  set(reason "this toolchain links no static-pie")
  if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    foreach(file IN ITEMS rcrt1.o libc.a)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        set(reason "the C library has no ${file}, which a static-pie needs")
      endif()
    endforeach()
  elseif(WIN32)
    set(reason "no static C library for this toolchain")
  endif()
  set(${variable} "${reason}" PARENT_SCOPE)
endfunction()

set(IDBANNER_LINKAGE dynamic)
if(IDBANNER_STATIC)
  if(MSVC)
    set_target_properties(idbanner PROPERTIES
      MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    set(IDBANNER_LINKAGE static)
  elseif(WIN32)
    check_linker_flag(CXX -static IDBANNER_HAVE_STATIC)
    if(IDBANNER_HAVE_STATIC)
      target_link_options(idbanner PRIVATE -static)
      set(IDBANNER_LINKAGE static)
    endif()
  else()
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    check_linker_flag(CXX -static-pie IDBANNER_HAVE_STATIC_PIE)
    unset(CMAKE_REQUIRED_FLAGS)
    if(IDBANNER_HAVE_STATIC_PIE)
      # -static-pie replaces -pie, so the PIE property (which adds -pie) stays off.
      target_compile_options(idbanner PRIVATE -fPIE)
      target_link_options(idbanner PRIVATE -static-pie)
      set(IDBANNER_LINKAGE static)
    endif()
  endif()
  if(IDBANNER_LINKAGE STREQUAL "dynamic")
    idbanner_why_not_static(reason)
    message(STATUS "idbanner: ${reason}; linking dynamically")
  endif()
endif()
if(IDBANNER_LINKAGE STREQUAL "dynamic")
  include(CheckPIESupported)
  check_pie_supported()
  set_target_properties(idbanner PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
