"""How to read a .deb: dpkg-deb writes its files as a tar, below usr/, its
install prefix, and shows its control file."""
SUFFIX = ".deb"
TAR_FROM = ["dpkg-deb", "--fsys-tarfile", "{}"]
TOP = "usr"
HEADER = ["dpkg-deb", "--field", "{}"]
