#!/usr/bin/env python3
"""Rewrites release archives so that their bytes depend on what they hold
and on SOURCE_DATE_EPOCH alone, not on who built them or where:

    python3 packaging/normalise.py EPOCH ARCHIVE...

cpack's archives take each entry's owner, order and time from the staging
tree and the builder: the builder's uid, gid and names, the file system's
directory order, and, in a .zip, the local time.  Here every entry gets
owner and group 0 (root), a mode of 0755 (directories, programs) or 0644,
the time EPOCH, and its place in the order of names.

- .tar.gz: rewritten whole, as a POSIX (ustar) archive, gzip'd with no name
  or time in its header;
- .zip: rewritten whole, with Unix modes, UTC times and no extra fields;
- .deb: its ar members' headers (the entries themselves are dpkg-deb's,
  which cpack writes with owner root already).
"""

import gzip
import io
import stat
import sys
import tarfile
import time
import zipfile
from pathlib import Path


def mode(original, is_directory):
    executable = is_directory or original & stat.S_IXUSR
    return 0o755 if executable else 0o644


def normalise_tar_gz(path, epoch):
    with tarfile.open(path, "r:gz") as archive:
        members = [(member, archive.extractfile(member).read() if member.isfile() else None)
                   for member in archive.getmembers()]
    output = io.BytesIO()
    with tarfile.open(fileobj=output, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for member, data in sorted(members, key=lambda item: item[0].name):
            member.uid = member.gid = 0
            member.uname = member.gname = "root"
            member.mtime = epoch
            member.mode = mode(member.mode, member.isdir())
            archive.addfile(member, io.BytesIO(data) if data is not None else None)
    with open(path, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", mtime=0,
                                                 compresslevel=9, filename="") as compressed:
        compressed.write(output.getvalue())


def normalise_zip(path, epoch):
    with zipfile.ZipFile(path) as archive:
        entries = [(info, archive.read(info)) for info in archive.infolist()]
    # A zip's times are DOS times, which have no zone: UTC, and no earlier
    # than DOS can say.
    when = time.gmtime(max(epoch, 315532800))[:6]
    output = io.BytesIO()
    with zipfile.ZipFile(output, "w") as archive:
        for original, data in sorted(entries, key=lambda entry: entry[0].filename):
            info = zipfile.ZipInfo(original.filename, date_time=when)
            info.create_system = 3  # Unix, so that the mode below is read
            is_directory = original.is_dir()
            info.external_attr = ((stat.S_IFDIR if is_directory else stat.S_IFREG)
                                  | mode(original.external_attr >> 16, is_directory)) << 16
            if is_directory:
                info.external_attr |= 0x10  # MS-DOS's directory flag
            info.compress_type = zipfile.ZIP_STORED if is_directory else zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    Path(path).write_bytes(output.getvalue())


def normalise_deb(path, epoch):
    data = bytearray(Path(path).read_bytes())
    if data[:8] != b"!<arch>\n":
        raise ValueError(f"{path}: not an ar archive")
    at = 8
    while at < len(data):
        header = data[at:at + 60]
        size = int(header[48:58])
        # name(16) mtime(12) uid(6) gid(6) mode(8) size(10) magic(2)
        fields = b"%-12d%-6d%-6d%-8s" % (epoch, 0, 0, b"100644")
        data[at + 16:at + 48] = fields
        at += 60 + size + (size & 1)
    Path(path).write_bytes(bytes(data))


def main():
    epoch = int(sys.argv[1])
    for path in sys.argv[2:]:
        if path.endswith(".tar.gz"):
            normalise_tar_gz(path, epoch)
        elif path.endswith(".zip"):
            normalise_zip(path, epoch)
        elif path.endswith(".deb"):
            normalise_deb(path, epoch)
        else:
            raise ValueError(f"{path}: not an archive that this normalises")


if __name__ == "__main__":
    main()
