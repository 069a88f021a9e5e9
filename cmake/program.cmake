# idbanner_program(<name> [<source>...]): an executable built as the program
# is, with idbanner_options and no compiler extensions.
# Without sources it is the program itself, src/main.cpp.
function(idbanner_program name)
  set(sources ${ARGN})
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/src/main.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE idbanner_options)
  set_target_properties(${name} PROPERTIES CXX_EXTENSIONS OFF)
  if(WIN32)
    # windows.h without the parts that no source here uses (OLE, sockets,
    # the shell, cryptography): a fifth of the time clang-tidy spends on a
    # source that includes it.
    target_compile_definitions(${name} PRIVATE WIN32_LEAN_AND_MEAN)
  endif()
endfunction()
