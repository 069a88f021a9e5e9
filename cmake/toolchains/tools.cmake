# The programs that a build runs besides its compiler, each named: the one
# that a Debian package puts at its place, not whichever of that kind is
# installed.  Two machines with the same packages then strip, link and read
# the program with the same tools, and make the same bytes: CMake's own
# search would take LLVM's strip where the llvm package happens to be
# installed and GNU's where it is not, and the two strip differently.
# Included by the toolchain files, before project(), and by
# cmake/tools.cmake after it, for a build with the host's own compiler.

# Their place: where Debian's packages put them, unless the cache says
# otherwise (-D on the first configure: another distribution's, or the
# tests' scratch directory that lacks one of them).
set(IDBANNER_TOOL_DIR /usr/bin CACHE PATH "Where the named programs are (cmake/toolchains/tools.cmake)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES IDBANNER_TOOL_DIR)
include(${CMAKE_CURRENT_LIST_DIR}/../debian-program.cmake)

# The binutils that CMake knows by name (CMakeFindBinUtils), as the file
# names under which binutils installs them.
set(idbanner_binutils AR RANLIB STRIP LINKER NM OBJDUMP OBJCOPY READELF ADDR2LINE)

# idbanner_tool(<tool> <name> <package>): CMAKE_<tool> is the program
# <name> in IDBANNER_TOOL_DIR, where Debian's <package> puts it, or
# configure stops with a line that names the package.  The cache entry is set on every configure, so
# that a tree configured before, by other rules or on a machine with other
# tools, holds this one, and CMake's own search, which skips a variable that
# is set, never runs.
function(idbanner_tool tool name package)
  idbanner_debian_program(path ${IDBANNER_TOOL_DIR}/${name} ${package})
  set(CMAKE_${tool} "${path}" CACHE FILEPATH "The ${tool} program, from ${package} (cmake/toolchains/tools.cmake)" FORCE)
  set(CMAKE_${tool} "${path}" PARENT_SCOPE)
  set_property(GLOBAL APPEND PROPERTY IDBANNER_NAMED_TOOLS ${tool})
endfunction()

# idbanner_binutils(<GNU triple> [PACKAGE <package>] <tool>...): each tool,
# one of idbanner_binutils or DLLTOOL, as <triple>-<its name>,
# where Debian's binutils-<triple> (with - for _), or <package>, puts it:
# the GNU binutils of that CPU or system, which every builder with the
# packages of .ci/packages has.
function(idbanner_binutils triple)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" PACKAGE "")
  set(package ${arg_PACKAGE})
  if(NOT package)
    string(REPLACE "_" "-" package "binutils-${triple}")
  endif()
  foreach(tool IN LISTS arg_UNPARSED_ARGUMENTS)
    if(tool STREQUAL "LINKER")
      set(name ld)
    else()
      string(TOLOWER "${tool}" name)
    endif()
    idbanner_tool(${tool} ${triple}-${name} ${package})
    set(CMAKE_${tool} "${CMAKE_${tool}}" PARENT_SCOPE)
  endforeach()
endfunction()
