#!/usr/bin/env python3
"""Takes the program out of the release artifact that cpack made in a
build tree, as a user gets it (stripped, with the artifact's own mode), so
that the tests can run the bytes that ship:

    python3 tests/unpack.py --build-dir build/default --name idbanner \\
        --source-archive idbanner-1.0.0.tar.gz --out build/default/tests/shipped

The artifact is the one file of the build tree with a .sha256 beside it
but the source archive: a .tar.gz or .zip (the program below bin/ in its top
directory), a .deb or an .rpm (usr/bin/).  It fails when there is none, or
more than one, and when the program is not in it.  (Its age says nothing:
cpack leaves an artifact of the same bytes as it was, time and all.)  Reads
the formats itself: no tool of the platform is needed.
"""

import argparse
import gzip
import io
import lzma
import os
import sys
import tarfile
import zipfile
from pathlib import Path


def from_tar(data, name):
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        for member in archive.getmembers():
            if member.isfile() and is_program(member.name, name):
                return archive.extractfile(member).read(), member.mode
    return None


def from_zip(path, name):
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            if is_program(info.filename, name):
                return archive.read(info), (info.external_attr >> 16) & 0o7777 or 0o755
    return None


def from_deb(path, name):
    data = Path(path).read_bytes()
    at = 8  # after "!<arch>\n"
    while at < len(data):
        member = data[at:at + 16].decode().strip().rstrip("/")
        size = int(data[at + 48:at + 58])
        if member.startswith("data.tar"):
            payload = data[at + 60:at + 60 + size]
            if member.endswith(".xz"):
                payload = lzma.decompress(payload)
            elif member.endswith(".gz"):
                payload = gzip.decompress(payload)
            return from_tar(payload, name)
        at += 60 + size + (size & 1)
    return None


def rpm_header_end(data, at, align):
    """The offset after the RPM header structure at offset at."""
    if data[at:at + 3] != b"\x8e\xad\xe8":
        raise ValueError("not an RPM header")
    count = int.from_bytes(data[at + 8:at + 12], "big")
    size = int.from_bytes(data[at + 12:at + 16], "big")
    end = at + 16 + 16 * count + size
    return end + (-end % 8 if align else 0)


def from_rpm(path, name):
    data = Path(path).read_bytes()
    # The lead, the signature header (padded to 8 bytes), the header, then
    # the payload: a compressed cpio archive of the "newc" kind.
    at = rpm_header_end(data, 96, align=True)
    at = rpm_header_end(data, at, align=False)
    payload = data[at:]
    payload = gzip.decompress(payload) if payload[:2] == b"\x1f\x8b" else lzma.decompress(payload)
    at = 0
    while payload[at:at + 6] == b"070701":
        field = lambda n: int(payload[at + 6 + 8 * n:at + 14 + 8 * n], 16)
        mode, size, name_size = field(1), field(6), field(11)
        start = at + 110
        member = payload[start:start + name_size - 1].decode()
        start += name_size + (-(110 + name_size) % 4)
        if member == "TRAILER!!!":
            break
        if is_program(member, name):
            return payload[start:start + size], mode & 0o7777
        at = start + size + (-size % 4)
    return None


def is_program(member, name):
    """TOP/bin/NAME in an archive, usr/bin/NAME in a package."""
    parts = member.lstrip("./").split("/")
    return len(parts) == 3 and parts[1:] == ["bin", name]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--name", required=True, help="the program's file name")
    parser.add_argument("--source-archive", required=True, help="the source archive's name")
    parser.add_argument("--out", required=True, help="the directory to put the program in")
    options = parser.parse_args()

    build = Path(options.build_dir)
    artifacts = sorted(Path(str(checksum)[:-len(".sha256")]) for checksum in build.glob("*.sha256")
                       if checksum.name != options.source_archive + ".sha256")
    if len(artifacts) != 1:
        sys.exit(f"unpack: {build} holds {len(artifacts)} release artifacts, not one "
                 f"({', '.join(a.name for a in artifacts)}): cpack makes it, as the workflow "
                 "does before its tests")
    artifact = artifacts[0]

    readers = {".tar.gz": lambda: from_tar(artifact.read_bytes(), options.name),
               ".zip": lambda: from_zip(artifact, options.name),
               ".deb": lambda: from_deb(artifact, options.name),
               ".rpm": lambda: from_rpm(artifact, options.name)}
    found = next((read() for suffix, read in readers.items() if artifact.name.endswith(suffix)),
                 None)
    if found is None:
        sys.exit(f"unpack: no bin/{options.name} in {artifact}")
    program, mode = found
    out = Path(options.out)
    out.mkdir(parents=True, exist_ok=True)
    target = out / options.name
    target.write_bytes(program)
    os.chmod(target, mode)
    print(f"unpack: {target}, {len(program)} bytes, from {artifact.name}")


if __name__ == "__main__":
    main()
