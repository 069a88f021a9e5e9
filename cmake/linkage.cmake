# Whether the program is linked statically or dynamically.
# A static program skips the dynamic loader, most of a dynamic run's start-up.
# A toolchain without a static C library gets a dynamic, position-independent
# program, and configure says so.  Sets IDBANNER_LINKAGE and IDBANNER_LIBC.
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
    message(STATUS "idbanner: no static C library for this toolchain; linking dynamically")
  endif()
endif()
if(IDBANNER_LINKAGE STREQUAL "dynamic")
  include(CheckPIESupported)
  check_pie_supported()
  set_target_properties(idbanner PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
