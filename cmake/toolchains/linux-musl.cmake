# A static-pie Linux program on musl, built with Clang.  musl's start-up is
# a few hundred instructions and reads no environment variable.  So a run
# costs little more than the process, on any Linux kernel of its CPU.
#
# IDBANNER_CPU is the CPU to build for, the host's own unless the preset
# says otherwise.  For another CPU the tests run it under qemu-user.
#
# libstdc++'s headers are configured for glibc, so the C++ headers are
# libc++'s, over musl's.  The program calls only C library functions,
# so nothing of libc++ or libc++abi is linked.
#
# A dynamic program would need musl's loader on every machine it runs on.
# This build exists to avoid that, so it links statically only.
set(IDBANNER_STATIC_ONLY "the linux-musl builds link only a static-pie, which needs no musl on the machine it runs on")

include(${CMAKE_CURRENT_LIST_DIR}/cpus.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
idbanner_host_cpu(idbanner_host)
set(IDBANNER_CPU ${idbanner_host} CACHE STRING "The CPU to build for (cmake/toolchains/cpus.cmake)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES IDBANNER_CPU)
idbanner_cpu(${IDBANNER_CPU})
set(IDBANNER_MUSL_TRIPLE ${IDBANNER_CPU_MUSL})

find_program(IDBANNER_CLANGXX NAMES clang++)
if(NOT IDBANNER_CLANGXX)
  message(FATAL_ERROR "No clang++ found; on Debian or Ubuntu, apt-get install clang")
endif()
set(CMAKE_CXX_COMPILER ${IDBANNER_CLANGXX})

execute_process(COMMAND ${IDBANNER_CLANGXX} -print-resource-dir
  OUTPUT_VARIABLE IDBANNER_CLANG_RESOURCE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
# libc++'s headers sit beside the compiler that shipped them.
file(REAL_PATH ${IDBANNER_CLANGXX} IDBANNER_CLANGXX_REAL)
cmake_path(GET IDBANNER_CLANGXX_REAL PARENT_PATH IDBANNER_CLANG_BIN)
find_path(IDBANNER_LIBCXX_INCLUDE NAMES __config
  PATHS ${IDBANNER_CLANG_BIN}/../include/c++/v1 NO_DEFAULT_PATH)
if(NOT IDBANNER_LIBCXX_INCLUDE)
  message(FATAL_ERROR "No libc++ headers found for ${IDBANNER_CLANGXX}; on Debian or Ubuntu, "
                      "apt-get install libc++-dev")
endif()

# musl's headers and libraries where Debian's musl-dev puts them, unless
# the cache says otherwise (another distribution's place: -D on the first
# configure).
set(IDBANNER_MUSL_INCLUDE /usr/include/${IDBANNER_MUSL_TRIPLE} CACHE PATH "musl's headers")
set(IDBANNER_MUSL_LIB /usr/lib/${IDBANNER_MUSL_TRIPLE} CACHE PATH
  "musl's libraries and start-up objects (libc.a, rcrt1.o)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES IDBANNER_MUSL_INCLUDE IDBANNER_MUSL_LIB)
set(musl_package musl-dev)
if(NOT IDBANNER_CPU STREQUAL idbanner_host)
  set(musl_package "musl-dev:${IDBANNER_CPU_DEBIAN} (after dpkg --add-architecture ${IDBANNER_CPU_DEBIAN})")
endif()
if(NOT EXISTS ${IDBANNER_MUSL_INCLUDE}/stdio.h OR NOT EXISTS ${IDBANNER_MUSL_LIB}/libc.a
   OR NOT EXISTS ${IDBANNER_MUSL_LIB}/rcrt1.o)
  message(FATAL_ERROR "No musl C library found in ${IDBANNER_MUSL_LIB}; on Debian or Ubuntu, "
                      "apt-get install ${musl_package}")
endif()

# The CPU's GNU binutils: its strip (the one that every builder with these
# packages has), archiver, readelf and the rest; its linker below.
set(idbanner_musl_binutils ${idbanner_binutils})
list(REMOVE_ITEM idbanner_musl_binutils LINKER)
idbanner_binutils(${IDBANNER_CPU_GNU} ${idbanner_musl_binutils})

if(IDBANNER_CPU STREQUAL idbanner_host)
  # The compiler's builtins, which libc.a may call.
  execute_process(COMMAND ${IDBANNER_CLANGXX} --rtlib=compiler-rt -print-libgcc-file-name
    OUTPUT_VARIABLE IDBANNER_BUILTINS OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS ${IDBANNER_BUILTINS})
    message(FATAL_ERROR "No compiler-rt builtins found for ${IDBANNER_CLANGXX}; on Debian or "
                        "Ubuntu, apt-get install libclang-rt-dev")
  endif()
else()
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${IDBANNER_CPU_PROCESSOR})
  string(APPEND IDBANNER_CPU_FLAGS " --target=${IDBANNER_CPU_MUSL}")
  # Debian ships compiler-rt for the host alone; GCC's cross libgcc has the
  # same builtins for the other CPUs, and comes with the cross compiler:
  # the one that the cross gcc names, unless the cache says otherwise.
  set(IDBANNER_BUILTINS "" CACHE FILEPATH "The builtins library for the CPU (a cross libgcc.a)")
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES IDBANNER_BUILTINS)
  if(NOT IDBANNER_BUILTINS)
    set(cross_gcc /usr/bin/${IDBANNER_CPU_GNU}-gcc)
    if(EXISTS ${cross_gcc})
      execute_process(COMMAND ${cross_gcc} -print-libgcc-file-name
        OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(EXISTS "${libgcc}")
        set_property(CACHE IDBANNER_BUILTINS PROPERTY VALUE ${libgcc})
      endif()
    endif()
  endif()
  if(NOT IDBANNER_BUILTINS)
    # Debian's package names write the triple's _ as -.
    string(REPLACE "_" "-" gnu_package "${IDBANNER_CPU_GNU}")
    message(FATAL_ERROR "No builtins found for ${IDBANNER_CPU}; on Debian or Ubuntu, "
                        "apt-get install gcc-${gnu_package}")
  endif()
  idbanner_cpu_emulator()
endif()

# The linker, named to Clang by its path (--ld-path), which would otherwise
# take the first of its kind on PATH: for the host's own CPU the GNU ld
# that Clang links with by default, for another CPU lld (the host's GNU ld
# knows only its own CPU).
if(IDBANNER_CPU STREQUAL idbanner_host)
  idbanner_binutils(${IDBANNER_CPU_GNU} LINKER)
  set(link_flags "--ld-path=${CMAKE_LINKER} ")
else()
  idbanner_tool(LINKER ld.lld lld)
  set(link_flags "-fuse-ld=lld --ld-path=${CMAKE_LINKER} ")
endif()

# Only these headers: libc++, the compiler's own (stddef.h and the like), musl.
set(CMAKE_CXX_FLAGS_INIT
  "${IDBANNER_CPU_FLAGS} -nostdinc -nostdinc++ -isystem ${IDBANNER_LIBCXX_INCLUDE} -isystem ${IDBANNER_CLANG_RESOURCE_DIR}/include -isystem ${IDBANNER_MUSL_INCLUDE} -D_LIBCPP_HAS_MUSL_LIBC")
# Only these objects: musl's static-pie start-up, its C library, and the
# builtins.  (The link gets the compile flags too, whose header options mean
# nothing to it: -Qunused-arguments.)  -static-pie itself is the linkage
# module's to add.
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "${link_flags}-Qunused-arguments -nostdlib ${IDBANNER_MUSL_LIB}/rcrt1.o ${IDBANNER_MUSL_LIB}/crti.o")
set(CMAKE_CXX_STANDARD_LIBRARIES
  "${IDBANNER_MUSL_LIB}/libc.a ${IDBANNER_BUILTINS} ${IDBANNER_MUSL_LIB}/crtn.o")
