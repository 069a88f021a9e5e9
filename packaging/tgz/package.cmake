# A .tar.gz of the install tree, below a top directory named as the archive,
# its entries' owners, order and times the same for every builder
# (normalise.cmake).
list(APPEND CPACK_GENERATOR TGZ)
