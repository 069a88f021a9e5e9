# A .tar.gz of the install tree, below a top directory named as the archive,
# its entries' owners, order and times made the builder's own by
# normalise.py (normalise.cmake).
list(APPEND CPACK_GENERATOR TGZ)
find_package(Python3 3.8 COMPONENTS Interpreter)
set(CPACK_IDBANNER_PYTHON ${Python3_EXECUTABLE})
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "idbanner: no python3; the .tar.gz keeps the builder's owners and entry order")
endif()
