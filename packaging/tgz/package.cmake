# A .tar.gz of the install tree, below a top directory named as the archive.
list(APPEND CPACK_GENERATOR TGZ)
