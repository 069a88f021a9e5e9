# A .zip of the install tree, below a top directory named as the archive.
set(CPACK_GENERATOR ZIP)
