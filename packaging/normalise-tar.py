#!/usr/bin/env python3
"""Rewrites a release tar (.tar.gz or .tar.xz) so that its bytes depend on
what it holds and on EPOCH alone, not on who built it or where:

    python3 packaging/normalise-tar.py EPOCH ARCHIVE...

Every entry gets owner root, the time EPOCH and its place in the order of
names, and keeps its staged mode.  A directory without an entry of its own,
such as cpack's top directory, gets one: tar would make it by the umask,
which under 077 shuts other users out.  The archive is rewritten whole as
ustar, compressed as its name says.  strip-nondeterminism only clears a
tar.gz's gzip header, so it cannot do this.
"""

import gzip
import io
import lzma
import posixpath
import sys
import tarfile
from pathlib import Path

# The directories' mode, the first of packaging/modes.
MODES = (Path(__file__).parent / "modes").read_text().splitlines()
DIRECTORY_MODE = int(next(line for line in MODES if line and not line.startswith("#")), 8)


def normalise(path, epoch):
    with tarfile.open(path, "r:*") as archive:
        members = [(member, archive.extractfile(member).read() if member.isfile() else None)
                   for member in archive.getmembers()]
    names = {member.name.rstrip("/") for member, _ in members}
    for name in sorted(names):
        parent = posixpath.dirname(name)
        while parent and parent not in names:
            directory = tarfile.TarInfo(parent)
            directory.type, directory.mode = tarfile.DIRTYPE, DIRECTORY_MODE
            members.append((directory, None))
            names.add(parent)
            parent = posixpath.dirname(parent)
    output = io.BytesIO()
    with tarfile.open(fileobj=output, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for member, data in sorted(members, key=lambda item: item[0].name):
            member.uid = member.gid = 0
            member.uname = member.gname = "root"
            member.mtime = epoch
            archive.addfile(member, io.BytesIO(data) if data is not None else None)
    if path.endswith(".tar.gz"):
        with open(path, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", mtime=0,
                                                     compresslevel=9, filename="") as compressed:
            compressed.write(output.getvalue())
    elif path.endswith(".tar.xz"):
        with lzma.open(path, "wb", preset=9) as compressed:
            compressed.write(output.getvalue())
    else:
        raise ValueError(f"{path}: neither a .tar.gz nor a .tar.xz")


def main():
    epoch = int(sys.argv[1])
    for path in sys.argv[2:]:
        normalise(path, epoch)


if __name__ == "__main__":
    main()
