# The CPUs that the Linux builds are made for, and what each tool calls
# each of them: the one place to add a CPU.  A toolchain file includes this
# and calls idbanner_cpu(<cpu>), which sets, for that CPU:
#   IDBANNER_CPU_PROCESSOR   CMAKE_SYSTEM_PROCESSOR, as uname -m says it
#   IDBANNER_CPU_NAME        its name in the release archives' names
#   IDBANNER_CPU_DEBIAN      Debian's name of the architecture
#   IDBANNER_CPU_GNU         Debian's GNU triple: cross compilers, libgcc
#   IDBANNER_CPU_MUSL        Clang's target for musl, and musl's directories
#   IDBANNER_CPU_FLAGS       what Clang needs beyond the target for the ABI
#   IDBANNER_CPU_QEMU        the user-mode emulator that runs it on another CPU
#                            (idbanner_cpu_emulator() finds it)
#   IDBANNER_CPU_ELF         the ELF header's machine number
#
# 32-bit ARM is Debian's armhf: ARMv7-A, VFPv3-D16, hard float.  Its
# exception tables would call for the unwinder, which a C program (as this
# is, but for its headers) has no use for: no unwind tables.
set(idbanner_cpus
  #  cpu     processor name    debian gnu triple          musl target          qemu          elf
  "x86_64   x86_64    x86_64  amd64  x86_64-linux-gnu      x86_64-linux-musl    qemu-x86_64   62"
  "aarch64  aarch64   aarch64 arm64  aarch64-linux-gnu     aarch64-linux-musl   qemu-aarch64  183"
  "armhf    armv7l    armhf   armhf  arm-linux-gnueabihf   arm-linux-musleabihf qemu-arm      40")
set(idbanner_cpus_file ${CMAKE_CURRENT_LIST_FILE})
set(idbanner_cpu_flags_armhf
  -march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -fno-exceptions -fno-unwind-tables)

# The host's own CPU, under the name that the table gives it.
function(idbanner_host_cpu result)
  foreach(row IN LISTS idbanner_cpus)
    string(REGEX MATCHALL "[^ ]+" fields "${row}")
    list(GET fields 1 processor)
    if(processor STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
      list(GET fields 0 cpu)
      set(${result} ${cpu} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} ${CMAKE_HOST_SYSTEM_PROCESSOR} PARENT_SCOPE)
endfunction()

# idbanner_cpu(<cpu>): the IDBANNER_CPU_* of that CPU, or a fatal error.
macro(idbanner_cpu cpu)
  set(idbanner_found_cpu OFF)
  foreach(idbanner_row IN LISTS idbanner_cpus)
    string(REGEX MATCHALL "[^ ]+" idbanner_fields "${idbanner_row}")
    list(GET idbanner_fields 0 idbanner_name)
    if(idbanner_name STREQUAL "${cpu}")
      list(GET idbanner_fields 1 IDBANNER_CPU_PROCESSOR)
      list(GET idbanner_fields 2 IDBANNER_CPU_NAME)
      list(GET idbanner_fields 3 IDBANNER_CPU_DEBIAN)
      list(GET idbanner_fields 4 IDBANNER_CPU_GNU)
      list(GET idbanner_fields 5 IDBANNER_CPU_MUSL)
      list(GET idbanner_fields 6 IDBANNER_CPU_QEMU)
      list(GET idbanner_fields 7 IDBANNER_CPU_ELF)
      string(JOIN " " IDBANNER_CPU_FLAGS ${idbanner_cpu_flags_${cpu}})
      set(idbanner_found_cpu ON)
    endif()
  endforeach()
  if(NOT idbanner_found_cpu)
    message(FATAL_ERROR "IDBANNER_CPU=${cpu}: not one of the CPUs in ${idbanner_cpus_file}")
  endif()
endmacro()

# idbanner_cpu_emulator([<option>...]): the emulator of the CPU that
# idbanner_cpu() chose, as CMAKE_CROSSCOMPILING_EMULATOR with the options
# after it.  Debian's qemu-user-static names it qemu-<cpu>-static up to
# Debian 13, and qemu-<cpu> after.  Only the tests run it: where it is
# missing, IDBANNER_EMULATOR_MISSING says what to install, and the tests'
# configure stops with that line (tests/CMakeLists.txt), so that a build
# without tests needs no emulator.
macro(idbanner_cpu_emulator)
  find_program(IDBANNER_QEMU NAMES ${IDBANNER_CPU_QEMU}-static ${IDBANNER_CPU_QEMU})
  if(IDBANNER_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${IDBANNER_QEMU} ${ARGN})
  else()
    set(IDBANNER_EMULATOR_MISSING "No ${IDBANNER_CPU_QEMU}-static or ${IDBANNER_CPU_QEMU} found \
to run the tests for ${IDBANNER_CPU}; on Debian or Ubuntu, apt-get install qemu-user-static \
(or configure with -DBUILD_TESTING=OFF)")
  endif()
endmacro()
