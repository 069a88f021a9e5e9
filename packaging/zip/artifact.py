"""How to read a .zip: the install tree below a top directory named as the
archive."""
SUFFIX = ".zip"
ZIP = True
