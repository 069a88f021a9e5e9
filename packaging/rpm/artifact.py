"""The .rpm as packaging/artifacts.py reads it: bsdtar writes its payload as
a tar, below usr/, its install prefix; rpm shows its header."""
SUFFIX = ".rpm"
TAR_FROM = ["bsdtar", "--create", "--file", "-", "--format", "pax", "@{}"]
TOP = "usr"
HEADER = ["rpm", "--query", "--package", "--info", "{}"]
