"""How to read an .rpm: bsdtar writes its payload as a tar, below usr/, its
install prefix, and rpm shows its header.  rpm also installs and removes it."""
import subprocess

SUFFIX = ".rpm"
TAR_FROM = ["bsdtar", "--create", "--file", "-", "--format", "pax", "@{}"]
TOP = "usr"
HEADER = ["rpm", "--query", "--package", "--info", "{}"]

def rpm(*arguments):
    return subprocess.run(["rpm", *arguments], capture_output=True, text=True,
                          check=True).stdout


def query(path, query_format):
    """The package's header through rpm's --queryformat."""
    return rpm("--query", "--package", "--queryformat", query_format, str(path))


def make_root(root):
    """An empty rpm database in root; the database's path below it."""
    rpm("--root", str(root), "--initdb")
    return rpm("--eval", "%_dbpath").strip().lstrip("/")


def install(path, root, foreign=False):
    """The package installed into root; one for another CPU with foreign."""
    rpm("--root", str(root), "--install", "--nodeps", *(["--ignorearch"] if foreign else []),
        str(path))


def remove(name, root):
    rpm("--root", str(root), "--erase", name)
