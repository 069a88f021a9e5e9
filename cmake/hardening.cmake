# Hardening of the program and the test programs.
# Each measure is taken where the toolchain offers it.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

if(MSVC)
  # On by default and kept: /GS (a stack cookie, which the CRT's
  # __security_init_cookie seeds unless the Windows loader has already set
  # it), /DYNAMICBASE, /HIGHENTROPYVA, /NXCOMPAT and, for a console program,
  # /TSAWARE.  Added: control-flow guard.
  target_compile_options(idbanner_options INTERFACE /guard:cf)
  target_link_options(idbanner_options INTERFACE /guard:cf)
  return()
endif()

# A stack protector with a canary that is random per process.
check_cxx_compiler_flag(-fstack-protector-strong IDBANNER_HAVE_STACK_PROTECTOR)
if(IDBANNER_HAVE_STACK_PROTECTOR)
  target_compile_options(idbanner_options INTERFACE -fstack-protector-strong)
  if(MINGW)
    # MinGW's libssp seeds the canary through a cryptographic service
    # provider (CryptGenRandom), which loads advapi32 and the provider's DLLs
    # into every run.  A runtime that has a canary of its own (newer
    # MinGW-w64 seeds it in the CRT) links without libssp, and keeps it;
    # otherwise the program brings its own, seeded as MSVC's CRT seeds its
    # cookie (src/stack_guard.cpp).
    # (Given as a definition, the flag reaches the compile alone: on the
    # link line it would bring libssp.)
    set(CMAKE_REQUIRED_DEFINITIONS -fstack-protector-strong)
    check_cxx_source_compiles([[
      #include <cstring>
      int main(int argc, char** argv) { char b[64]; std::strcpy(b, argv[0]); return b[argc]; }
      ]] IDBANNER_RUNTIME_HAS_STACK_GUARD)
    unset(CMAKE_REQUIRED_DEFINITIONS)
    if(NOT IDBANNER_RUNTIME_HAS_STACK_GUARD)
      target_sources(idbanner_options INTERFACE ${PROJECT_SOURCE_DIR}/src/stack_guard.cpp)
      # libssp for the fortified functions alone (their failure handler is
      # ours too, so libssp's canary is never pulled in).
      target_link_libraries(idbanner_options INTERFACE ssp)
    endif()
  else()
    target_link_options(idbanner_options INTERFACE -fstack-protector-strong)
  endif()
endif()

# Fortification: the highest level this compiler and C library carry out.
# It is never below the level a toolchain may set by itself.
# It needs the optimiser, so only optimised configurations get it.
# A single-config build is optimised where its flags say so, whatever its
# build type: a distributor's type None with -O2 in CXXFLAGS is.
set(IDBANNER_FORTIFY_LEVEL 0)
foreach(level 3 2)
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level} -DFORTIFY_WANTED=${level}")
  check_cxx_source_compiles([[
    #include <cstdio>
    #if defined(__USE_FORTIFY_LEVEL)
    static_assert(__USE_FORTIFY_LEVEL >= FORTIFY_WANTED, "");
    #elif defined(__MINGW_FORTIFY_LEVEL)
    static_assert(__MINGW_FORTIFY_LEVEL >= FORTIFY_WANTED, "");
    #else
    #error the C library does not fortify
    #endif
    int main() { return 0; }
    ]] IDBANNER_FORTIFY_${level})
  unset(CMAKE_REQUIRED_FLAGS)
  if(IDBANNER_FORTIFY_${level})
    set(IDBANNER_FORTIFY_LEVEL ${level})
    break()
  endif()
endforeach()
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(multi_config)
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
else()
  # The probe compiles with CMAKE_CXX_FLAGS and the build type's own flags,
  # and runs again where they have changed since the last configure.
  string(TOUPPER "CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}" type_flags)
  set(flags "${CMAKE_CXX_FLAGS} ${${type_flags}}")
  if(NOT flags STREQUAL "$CACHE{IDBANNER_OPTIMISED_FLAGS}")
    unset(IDBANNER_OPTIMISED CACHE)
    set(IDBANNER_OPTIMISED_FLAGS "${flags}" CACHE INTERNAL "The flags that IDBANNER_OPTIMISED was probed with")
  endif()
  set(CMAKE_TRY_COMPILE_CONFIGURATION "${CMAKE_BUILD_TYPE}")
  check_cxx_source_compiles([[
    #ifndef __OPTIMIZE__
    #error not optimised
    #endif
    int main() { return 0; }
    ]] IDBANNER_OPTIMISED)
  unset(CMAKE_TRY_COMPILE_CONFIGURATION)
  set(optimised "$<BOOL:${IDBANNER_OPTIMISED}>")
endif()
# Whether the program is fortified, yes or no.
# A single-config build keeps the answer in its cache.
if(multi_config)
  set(IDBANNER_FORTIFIED "$<IF:$<AND:$<BOOL:${IDBANNER_FORTIFY_LEVEL}>,${optimised}>,yes,no>")
elseif(IDBANNER_FORTIFY_LEVEL AND IDBANNER_OPTIMISED)
  set(IDBANNER_FORTIFIED yes CACHE INTERNAL "Whether the program is fortified")
else()
  set(IDBANNER_FORTIFIED no CACHE INTERNAL "Whether the program is fortified")
endif()
if(IDBANNER_FORTIFY_LEVEL)
  target_compile_options(idbanner_options INTERFACE
    "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${IDBANNER_FORTIFY_LEVEL}>")
else()
  message(STATUS "idbanner: this C library has no _FORTIFY_SOURCE; building without it")
endif()

if(WIN32)
  # GNU ld sets address randomisation (64-bit), a non-executable stack and
  # data by default; Terminal Server awareness, which MSVC sets by default
  # for a console program, it must be asked for.
  target_link_options(idbanner_options INTERFACE "LINKER:--tsaware")
else()
  # Full RELRO: relocations read-only, every symbol bound at start-up.
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" IDBANNER_HAVE_RELRO)
  if(IDBANNER_HAVE_RELRO)
    target_link_options(idbanner_options INTERFACE "LINKER:-z,relro,-z,now")
  endif()
endif()
