"""The .zip as packaging/artifacts.py reads it: the install tree below a top
directory named as the archive."""
SUFFIX = ".zip"
ZIP = True
