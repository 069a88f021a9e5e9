# A .zip of the install tree, below a top directory named as the archive.
list(APPEND CPACK_GENERATOR ZIP)
idbanner_package_tool(strip-nondeterminism strip-nondeterminism "the .zip keeps the builder's order and times")
# The Windows program, signed where the publisher's certificate is given.
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/authenticode.cmake)
