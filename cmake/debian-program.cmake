# A program that the build runs, named at the place where a Debian package
# puts it, not searched for: every builder with that package runs the same
# one, and one without it is told which package to install.

# idbanner_debian_program(<variable> <path> <package> [<without>]):
# <variable> is <path>, where Debian's <package> puts the program.  Where it
# is not there, configure stops with a line that names the package; given
# what goes without it, it says so instead and goes on.
function(idbanner_debian_program variable path package)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    set(line "No ${path} found; on Debian or Ubuntu, apt-get install ${package}")
    if(ARGC LESS 4)
      message(FATAL_ERROR "${line}")
    endif()
    message(STATUS "idbanner: ${line} (${ARGV3})")
  endif()
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()
