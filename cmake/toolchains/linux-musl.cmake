# A static-pie Linux program on musl, built with Clang.  musl's start-up is a
# few hundred instructions and reads no environment variable, so the program
# costs little more than the process itself, and the binary runs on any
# x86-64 Linux kernel with nothing else installed.
#
# libstdc++'s headers are configured for glibc, so the C++ headers are LLVM's
# libc++, over musl's C headers.  The program calls only C library functions,
# so nothing of libc++ or libc++abi is linked.
# On Debian and Ubuntu: apt-get install clang libc++-dev libclang-rt-dev musl-dev
#
# A dynamic program would need musl's loader on every machine it runs on,
# which is what this build exists to avoid: it links statically only.
set(IDBANNER_STATIC_ONLY "the linux-musl build links only a static-pie, which needs no musl on the machine it runs on")

# The program runs on the build machine, so this is no cross build: the host's
# own architecture names musl's directories.
set(IDBANNER_MUSL_TRIPLE ${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-musl)

find_program(IDBANNER_CLANGXX NAMES clang++)
if(NOT IDBANNER_CLANGXX)
  message(FATAL_ERROR "No clang++ found; on Debian or Ubuntu, apt-get install clang")
endif()
set(CMAKE_CXX_COMPILER ${IDBANNER_CLANGXX})

execute_process(COMMAND ${IDBANNER_CLANGXX} -print-resource-dir
  OUTPUT_VARIABLE IDBANNER_CLANG_RESOURCE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${IDBANNER_CLANGXX} --rtlib=compiler-rt -print-libgcc-file-name
  OUTPUT_VARIABLE IDBANNER_CLANG_BUILTINS OUTPUT_STRIP_TRAILING_WHITESPACE)
# libc++'s headers sit beside the compiler that shipped them.
file(REAL_PATH ${IDBANNER_CLANGXX} IDBANNER_CLANGXX_REAL)
cmake_path(GET IDBANNER_CLANGXX_REAL PARENT_PATH IDBANNER_CLANG_BIN)
find_path(IDBANNER_LIBCXX_INCLUDE NAMES __config
  PATHS ${IDBANNER_CLANG_BIN}/../include/c++/v1 NO_DEFAULT_PATH)
if(NOT IDBANNER_LIBCXX_INCLUDE)
  message(FATAL_ERROR "No libc++ headers found for ${IDBANNER_CLANGXX}; on Debian or Ubuntu, "
                      "apt-get install libc++-dev")
endif()
if(NOT EXISTS ${IDBANNER_CLANG_BUILTINS})
  message(FATAL_ERROR "No compiler-rt builtins found for ${IDBANNER_CLANGXX}; on Debian or "
                      "Ubuntu, apt-get install libclang-rt-dev")
endif()

set(IDBANNER_MUSL_INCLUDE /usr/include/${IDBANNER_MUSL_TRIPLE})
set(IDBANNER_MUSL_LIB /usr/lib/${IDBANNER_MUSL_TRIPLE})
if(NOT EXISTS ${IDBANNER_MUSL_INCLUDE}/stdio.h OR NOT EXISTS ${IDBANNER_MUSL_LIB}/libc.a
   OR NOT EXISTS ${IDBANNER_MUSL_LIB}/rcrt1.o)
  message(FATAL_ERROR "No musl C library found in ${IDBANNER_MUSL_LIB}; on Debian or Ubuntu, "
                      "apt-get install musl-dev")
endif()

# Only these headers: libc++, the compiler's own (stddef.h and the like), musl.
set(CMAKE_CXX_FLAGS_INIT
  "-nostdinc -nostdinc++ -isystem ${IDBANNER_LIBCXX_INCLUDE} -isystem ${IDBANNER_CLANG_RESOURCE_DIR}/include -isystem ${IDBANNER_MUSL_INCLUDE} -D_LIBCPP_HAS_MUSL_LIBC")
# Only these objects: musl's static-pie start-up, its C library, and the
# compiler's builtins, which libc.a may call.  (The link gets the compile
# flags too, whose header options mean nothing to it: -Qunused-arguments.)
# -static-pie itself is the linkage module's to add.
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-Qunused-arguments -nostdlib ${IDBANNER_MUSL_LIB}/rcrt1.o ${IDBANNER_MUSL_LIB}/crti.o")
set(CMAKE_CXX_STANDARD_LIBRARIES
  "${IDBANNER_MUSL_LIB}/libc.a ${IDBANNER_CLANG_BUILTINS} ${IDBANNER_MUSL_LIB}/crtn.o")
