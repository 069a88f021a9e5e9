"""How to read a .tar.gz: the install tree below a top directory named as
the archive."""
SUFFIX = ".tar.gz"
