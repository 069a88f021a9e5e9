# The programs a build runs besides its compiler, each named by where its
# Debian package puts it.  Two machines with the same packages then make the
# same bytes.  CMake's own search would take LLVM's strip where llvm is
# installed and GNU's where it is not, and the two strip differently.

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
# <name> in IDBANNER_TOOL_DIR, or configure stops and names <package>.
# The cache entry is set on every configure, so a tree configured before
# holds this one.  CMake's own search skips a variable that is set.
function(idbanner_tool tool name package)
  idbanner_debian_program(path ${IDBANNER_TOOL_DIR}/${name} ${package})
  set(CMAKE_${tool} "${path}" CACHE FILEPATH "The ${tool} program, from ${package} (cmake/toolchains/tools.cmake)" FORCE)
  set(CMAKE_${tool} "${path}" PARENT_SCOPE)
  set_property(GLOBAL APPEND PROPERTY IDBANNER_NAMED_TOOLS ${tool})
endfunction()

# idbanner_binutils(<GNU triple> [PACKAGE <package>] <tool>...): each tool,
# one of idbanner_binutils or DLLTOOL, as <triple>-<its name>.  Its package
# is binutils-<triple> (with - for _) unless <package> is given.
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
