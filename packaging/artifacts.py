#!/usr/bin/env python3
"""The release artifacts that cpack made in a build tree, and their files
as a user unpacks them:

    python3 packaging/artifacts.py BUILD_DIR VERSION

prints each artifact of that version, "FORMAT PATH" a line.  An artifact
is a file of the build tree with a .sha256 beside it, but the source archive.

Each format's artifact.py says how to read it.  It gives SUFFIX, and may give:
- TOP, the folder that is the install prefix (by default the top directory);
- ZIP = True for a zip;
- TAR_FROM, a command ({} for the path) that writes its files as a tar;
- HEADER, a command that shows a package's own header as text.
Without ZIP or TAR_FROM it is a tar, compressed or not.  Only Python's own
modules read a tar or zip, so a Windows host can read them too.
"""

import importlib.util
import io
import re
import subprocess
import sys
import tarfile
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent


def load(path):
    spec = importlib.util.spec_from_file_location(f"artifact_{path.parent.name}", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


FORMATS = {path.parent.name: load(path) for path in sorted(HERE.glob("*/artifact.py"))}


def of_build(build_dir, version):
    """This version's artifacts in build_dir, as (format, path), by name."""
    named = re.compile(rf"idbanner[-_]{re.escape(version)}[-_.]")
    found = []
    for checksum in sorted(Path(build_dir).glob("*.sha256")):
        path = checksum.with_name(checksum.name[:-len(".sha256")])
        if named.match(path.name) and path.name != f"idbanner-{version}.tar.gz":
            found.append((format_of(path), path))
    return found


def format_of(path):
    """The format whose suffix the artifact's name ends in (the longest)."""
    matches = [(len(module.SUFFIX), name) for name, module in FORMATS.items()
               if path.name.endswith(module.SUFFIX)]
    if not matches:
        raise ValueError(f"{path.name}: no format of packaging/ has its suffix")
    return max(matches)[1]


def members(path, top=None):
    """The artifact's regular files, {path below the install prefix: (bytes, mode)};
    top="" takes them below the root instead (a package of another prefix)."""
    module = FORMATS[format_of(path)]
    if top is None:
        top = getattr(module, "TOP", path.name[:-len(module.SUFFIX)])
    if getattr(module, "ZIP", False):
        with zipfile.ZipFile(path) as archive:
            entries = [(info.filename, archive.read(info), (info.external_attr >> 16) & 0o7777)
                       for info in archive.infolist() if not info.is_dir()]
    else:
        command = getattr(module, "TAR_FROM", None)
        data = tool([word.replace("{}", str(path)) for word in command]) if command \
            else path.read_bytes()
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            entries = [(member.name, archive.extractfile(member).read(), member.mode)
                       for member in archive.getmembers() if member.isfile()]
    found = {}
    for name, data, mode in entries:
        name = re.sub(r"^(\./)+", "", name)
        if not top:
            found[name] = (data, mode)
            continue
        if not name.startswith(f"{top}/"):
            raise ValueError(f"{path.name}: {name} is not below {top}/")
        found[name[len(top) + 1:]] = (data, mode)
    return found


def header(path):
    """The package's own header as its tools show it, or None for an archive without one."""
    command = getattr(FORMATS[format_of(path)], "HEADER", None)
    return tool([word.replace("{}", str(path)) for word in command]).decode() if command else None


def tool(command):
    """What a command that reads an artifact writes, or an exit that says why not."""
    try:
        return subprocess.run(command, capture_output=True, check=True).stdout
    except FileNotFoundError:
        sys.exit(f"artifacts: no {command[0]}, which reads the artifact")
    except subprocess.CalledProcessError as failure:
        sys.exit(f"artifacts: {' '.join(command)} failed: {failure.stderr.decode().strip()}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: packaging/artifacts.py BUILD_DIR VERSION")
    for format_name, artifact in of_build(sys.argv[1], sys.argv[2]):
        print(format_name, artifact)
