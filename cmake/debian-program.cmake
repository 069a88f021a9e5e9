# A program the build runs, named by where its Debian package puts it.
# It is not searched for, so every builder with that package runs the same one.

# idbanner_debian_program(<variable> <path> <package> [<without>]):
# <variable> is <path>.  Where <path> is missing, configure stops and names
# <package>.  Given <without>, it says what goes without it and goes on.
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
