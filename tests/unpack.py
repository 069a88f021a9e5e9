#!/usr/bin/env python3
"""Takes the program out of the release artifact that cpack made in a
build tree, as a user gets it (stripped, with the artifact's own mode), so
that the tests can run the bytes that ship:

    python3 tests/unpack.py --build-dir build/default --name idbanner \\
        --version VERSION --source-archive idbanner-VERSION.tar.gz --out build/default/tests/shipped

The artifact is this version's (--version) file of the build tree with
a .sha256 beside it, but the source archive: a .tar.gz or .zip (the program
below bin/ in its top directory), a .deb or an .rpm (usr/bin/).  It fails
when there is none, or more than one, and when the program is not in it.
(Its age says nothing: cpack leaves an artifact of the same bytes as it was,
time and all.)  A .deb is read by dpkg-deb and an .rpm by bsdtar, as a
system reads them; a .tar.gz or .zip by Python's own modules, which a
Windows host has too.
"""

import argparse
import io
import os
import re
import subprocess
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
    return from_tar(tool(["dpkg-deb", "--fsys-tarfile", str(path)]), name)


def from_rpm(path, name):
    # bsdtar writes the payload that it reads as a tar stream.
    return from_tar(tool(["bsdtar", "--create", "--file", "-", "--format", "pax",
                          f"@{path}"]), name)


def tool(command):
    try:
        return subprocess.run(command, capture_output=True, check=True).stdout
    except FileNotFoundError:
        sys.exit(f"unpack: no {command[0]}, which reads the artifact")
    except subprocess.CalledProcessError as failure:
        sys.exit(f"unpack: {' '.join(command)} failed: {failure.stderr.decode().strip()}")


def is_program(member, name):
    """TOP/bin/NAME in an archive, usr/bin/NAME in a package."""
    parts = member.lstrip("./").split("/")
    return len(parts) == 3 and parts[1:] == ["bin", name]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--name", required=True, help="the program's file name")
    parser.add_argument("--version", required=True, help="the version that the artifact holds")
    parser.add_argument("--source-archive", required=True, help="the source archive's name")
    parser.add_argument("--out", required=True, help="the directory to put the program in")
    options = parser.parse_args()

    build = Path(options.build_dir)
    # idbanner-VERSION-..., idbanner_VERSION_... (.deb), idbanner-VERSION-1... (.rpm)
    named = re.compile(rf"idbanner[-_]{re.escape(options.version)}[-_.]")
    artifacts = sorted(Path(str(checksum)[:-len(".sha256")]) for checksum in build.glob("*.sha256")
                       if checksum.name != options.source_archive + ".sha256"
                       and named.match(checksum.name))
    if len(artifacts) != 1:
        sys.exit(f"unpack: {build} holds {len(artifacts)} release artifacts of "
                 f"{options.version}, not one "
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
