# A dynamic Linux program for another CPU, against that CPU's glibc: the
# Debian package of that architecture.  IDBANNER_CPU names the CPU.
# The tests run it under qemu-user, with the cross glibc as its root.
# Its binutils are the CPU's GNU binutils, which the cross compiler runs too.
include(${CMAKE_CURRENT_LIST_DIR}/cpus.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
if(NOT IDBANNER_CPU)
  message(FATAL_ERROR "linux-gnu-cross.cmake builds for the CPU that IDBANNER_CPU names")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES IDBANNER_CPU)
idbanner_cpu(${IDBANNER_CPU})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${IDBANNER_CPU_PROCESSOR})

find_program(IDBANNER_CROSS_CXX NAMES ${IDBANNER_CPU_GNU}-g++)
if(NOT IDBANNER_CROSS_CXX)
  # Debian's package names write the triple's _ as -.
  string(REPLACE "_" "-" gnu_package "${IDBANNER_CPU_GNU}")
  message(FATAL_ERROR "No ${IDBANNER_CPU_GNU}-g++ found; on Debian or Ubuntu, "
                      "apt-get install g++-${gnu_package}")
endif()
set(CMAKE_CXX_COMPILER ${IDBANNER_CROSS_CXX})
idbanner_binutils(${IDBANNER_CPU_GNU} ${idbanner_binutils})
set(CMAKE_CXX_FLAGS_INIT "${IDBANNER_CPU_FLAGS}")

# The CPU's glibc and libraries where Debian's cross packages put them,
# unless the cache says otherwise (another distribution's sysroot).
set(IDBANNER_CROSS_ROOT /usr/${IDBANNER_CPU_GNU} CACHE PATH
  "The root of the CPU's C library and headers, for the emulator and find_*()")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES IDBANNER_CROSS_ROOT)
idbanner_cpu_emulator(-L ${IDBANNER_CROSS_ROOT})

set(CMAKE_FIND_ROOT_PATH ${IDBANNER_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
