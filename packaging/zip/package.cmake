# A .zip of the install tree, below a top directory named as the archive.
set(CPACK_GENERATOR ZIP)
# The Windows program, signed where the publisher's certificate is given.
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/authenticode.cmake)
