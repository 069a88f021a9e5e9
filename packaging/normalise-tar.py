#!/usr/bin/env python3
"""Rewrites a release tar (.tar.gz or .tar.xz) so that its bytes depend on
what it holds and on SOURCE_DATE_EPOCH alone, not on who built it or where:

    python3 packaging/normalise-tar.py EPOCH ARCHIVE...

cpack's archives take each entry's owner, order and time from the staging
tree and the builder.  Here every entry gets owner and group 0 (root), the
time EPOCH, and its place in the order of names, and keeps the mode that
the staged tree was given (packaging/stage.cmake); the archive is
rewritten whole, as a POSIX (ustar) archive, compressed as its name says
(gzip with no name or time in its header).  (strip-nondeterminism, which does this for a .zip and a .deb,
only clears a gzip's header.)
"""

import gzip
import io
import lzma
import sys
import tarfile


def normalise(path, epoch):
    with tarfile.open(path, "r:*") as archive:
        members = [(member, archive.extractfile(member).read() if member.isfile() else None)
                   for member in archive.getmembers()]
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
