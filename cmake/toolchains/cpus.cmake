# The one table of CPUs that the Linux builds are made for.
# A row says what each tool, package and test calls that CPU.
# idbanner_cpu(<cpu>) sets, for one CPU:
#   IDBANNER_CPU_PROCESSOR    CMAKE_SYSTEM_PROCESSOR, as uname -m says it
#   IDBANNER_CPU_NAME         its name in the release archives' names
#   IDBANNER_CPU_DEBIAN       Debian's name of the architecture
#   IDBANNER_CPU_RPM          RPM's name of the architecture
#   IDBANNER_CPU_GNU          Debian's GNU triple: cross compilers, libgcc
#   IDBANNER_CPU_MUSL         Clang's target for musl, and musl's directories
#   IDBANNER_CPU_FLAGS        what the compiler needs beyond the target for the ABI
#   IDBANNER_CPU_QEMU         the user-mode emulator that runs it on another CPU
#                             (idbanner_cpu_emulator() finds it)
#   IDBANNER_CPU_ELF          the ELF header's machine number
#   IDBANNER_CPU_LOADER       the dynamic loader that glibc's programs name
#   IDBANNER_CPU_FORMATS      the formats (folders of packaging/) that its
#                             portable musl build makes: its release artifacts
#
# The presets linux-CPU and debian-ARCH are named from the rows: CPU is
# the row's NAME, ARCH its DEBIAN.
# The presets linux-musl and debian build for the host's own CPU.
#
# 32-bit ARM is Debian's armhf: ARMv7-A, VFPv3-D16, hard float.
# Its exception tables would call for the unwinder, which this program,
# C but for its headers, has no use for: no unwind tables.
set(idbanner_cpus_file ${CMAKE_CURRENT_LIST_FILE})
set(idbanner_cpu_fields PROCESSOR NAME DEBIAN RPM GNU MUSL QEMU ELF LOADER)
set(idbanner_cpu_lists FLAGS FORMATS)
set(idbanner_cpus "")

# idbanner_cpu_row(<cpu> PROCESSOR <p> NAME <n> ... FORMATS <format>... [FLAGS <flag>...]):
# a CPU of the table.
function(idbanner_cpu_row cpu)
  cmake_parse_arguments(PARSE_ARGV 1 row "" "${idbanner_cpu_fields}" "${idbanner_cpu_lists}")
  foreach(field IN LISTS idbanner_cpu_fields ITEMS FORMATS)
    if(NOT DEFINED row_${field})
      message(FATAL_ERROR "${idbanner_cpus_file}: CPU ${cpu} has no ${field}")
    endif()
    set(idbanner_cpu_${cpu}_${field} "${row_${field}}" PARENT_SCOPE)
  endforeach()
  string(JOIN " " flags ${row_FLAGS})
  set(idbanner_cpu_${cpu}_FLAGS "${flags}" PARENT_SCOPE)
  set(idbanner_cpus ${idbanner_cpus} ${cpu} PARENT_SCOPE)
endfunction()

idbanner_cpu_row(x86_64
  PROCESSOR x86_64   NAME x86_64   DEBIAN amd64   RPM x86_64
  GNU x86_64-linux-gnu        MUSL x86_64-linux-musl       QEMU qemu-x86_64
  ELF 62    LOADER /lib64/ld-linux-x86-64.so.2
  FORMATS tgz rpm)
idbanner_cpu_row(aarch64
  PROCESSOR aarch64  NAME aarch64  DEBIAN arm64   RPM aarch64
  GNU aarch64-linux-gnu       MUSL aarch64-linux-musl      QEMU qemu-aarch64
  ELF 183   LOADER /lib/ld-linux-aarch64.so.1
  FORMATS tgz rpm)
idbanner_cpu_row(armhf
  PROCESSOR armv7l   NAME armhf    DEBIAN armhf   RPM armv7hl
  GNU arm-linux-gnueabihf     MUSL arm-linux-musleabihf    QEMU qemu-arm
  ELF 40    LOADER /lib/ld-linux-armhf.so.3
  FORMATS tgz
  FLAGS -march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -fno-exceptions -fno-unwind-tables)

# The host's own CPU, under the name that the table gives it.
function(idbanner_host_cpu result)
  foreach(cpu IN LISTS idbanner_cpus)
    if(idbanner_cpu_${cpu}_PROCESSOR STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
      set(${result} ${cpu} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} ${CMAKE_HOST_SYSTEM_PROCESSOR} PARENT_SCOPE)
endfunction()

# idbanner_cpu(<cpu>): the IDBANNER_CPU_* of that CPU, or a fatal error.
macro(idbanner_cpu cpu)
  if(NOT "${cpu}" IN_LIST idbanner_cpus)
    message(FATAL_ERROR "IDBANNER_CPU=${cpu}: not one of the CPUs in ${idbanner_cpus_file}")
  endif()
  foreach(idbanner_field IN LISTS idbanner_cpu_fields idbanner_cpu_lists)
    set(IDBANNER_CPU_${idbanner_field} "${idbanner_cpu_${cpu}_${idbanner_field}}")
  endforeach()
endmacro()

# idbanner_cpu_emulator([<option>...]): the chosen CPU's emulator, with the
# options, as CMAKE_CROSSCOMPILING_EMULATOR.  Debian's qemu-user-static names
# it qemu-<cpu>-static up to Debian 13, and qemu-<cpu> after.
# Only the tests run it.  Where it is missing, IDBANNER_EMULATOR_MISSING says
# what to install, and configure stops only where tests are on.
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
