"""The previous release's newest packages, which a release's repository
carries too, so that a user can go back one version.

    python3 packaging/previous_release.py apt|rpm URL KEYRING DIR

DIR gets them from the repository at URL, laid out as a release's own.
They are taken only as its signed index says, or not at all.  The index
must verify with a key of KEYRING: a signature by a key no longer in
force is let be, as after a change of key.  Each file must have the
checksum that the signed index gives.
"""

import gzip
import hashlib
import lzma
import re
import subprocess
import sys
import tempfile
import urllib.request
import xml.etree.ElementTree as ElementTree
from functools import cmp_to_key
from pathlib import Path

REPO = "{http://linux.duke.edu/metadata/repo}"
COMMON = "{http://linux.duke.edu/metadata/common}"


class Failure(Exception):
    pass


def fetch(url, kind=None, expected=None):
    """The file at url; with kind, it must have that checksum."""
    try:
        with urllib.request.urlopen(url, timeout=60) as response:
            data = response.read()
    except OSError as error:
        raise Failure(f"could not fetch {url}: {error}") from error
    if kind and hashlib.new({"sha": "sha1"}.get(kind, kind), data).hexdigest() != expected:
        raise Failure(f"{url} does not match its checksum in the signed index")
    return data


def verified(url, keyring, scratch, signature_url=None):
    """The file at url, signed by the one at signature_url, or clearsigned."""
    signature, signed = scratch / "signature", scratch / "signed"
    signature.write_bytes(fetch(signature_url or url))
    if signature_url:
        signed.write_bytes(fetch(url))
        command = [str(signature), str(signed)]
    else:
        command = ["--output", str(signed), str(signature)]
    result = subprocess.run(["gpgv", "--status-fd", "1", "--keyring", str(keyring), *command],
                            capture_output=True, text=True, check=False)
    status = [line.split()[1:2] for line in result.stdout.splitlines()
              if line.startswith("[GNUPG:] ")]
    if ["VALIDSIG"] not in status or ["BADSIG"] in status:
        raise Failure(f"{url} does not verify with the keys in force:\n{result.stderr}".rstrip())
    return signed.read_bytes()


def apt_index(base, keyring, scratch):
    """Every package of the APT repository at base: (version, path, kind, checksum)."""
    release = verified(base + "dists/stable/InRelease", keyring, scratch).decode()
    indices = re.findall(r"^ ([0-9a-f]{64}) +\d+ (main/binary-[^/\s]+/Packages)$", release, re.M)
    if not indices:
        raise Failure(f"{base}: its Release lists no Packages")
    packages = set()
    for digest, name in indices:
        for stanza in fetch(f"{base}dists/stable/{name}", "sha256", digest).decode().split("\n\n"):
            fields = dict(re.findall(r"^(Filename|Version|SHA256): (.*)$", stanza, re.M))
            if "Filename" not in fields:
                continue
            if not re.fullmatch(r"pool/main/[^/]+/[^/]+/[^/]+\.deb", fields["Filename"]):
                raise Failure(f"{base}: a package at {fields['Filename']}, outside its pool")
            packages.add((fields["Version"], fields["Filename"], "sha256", fields["SHA256"]))
    return packages


def rpm_index(base, keyring, scratch):
    """Every package of the RPM repository at base: (EVR, path, kind, checksum)."""
    repomd = verified(base + "repodata/repomd.xml", keyring, scratch,
                      base + "repodata/repomd.xml.asc")
    primary = ElementTree.fromstring(repomd).find(f"{REPO}data[@type='primary']")
    if primary is None:
        raise Failure(f"{base}repodata/repomd.xml names no primary metadata")
    href = primary.find(f"{REPO}location").get("href")
    checksum = primary.find(f"{REPO}checksum")
    data = fetch(base + href, checksum.get("type"), checksum.text.strip())
    read = {"gz": gzip.decompress, "xz": lzma.decompress, "xml": bytes}.get(href.rsplit(".")[-1])
    if read is None:
        raise Failure(f"cannot read {href}: only gzip and xz metadata is read")
    packages = []
    for package in ElementTree.fromstring(read(data)).iter(f"{COMMON}package"):
        version = package.find(f"{COMMON}version")
        checksum = package.find(f"{COMMON}checksum")
        packages.append((f"{version.get('epoch', '0')}:{version.get('ver')}-{version.get('rel')}",
                         package.find(f"{COMMON}location").get("href"),
                         checksum.get("type"), checksum.text.strip()))
    return packages


def dpkg_order(one, other):
    """dpkg's own order of two versions."""
    lower = subprocess.run(["dpkg", "--compare-versions", one, "lt", other], check=False)
    return -1 if lower.returncode == 0 else 1


def rpm_order(one, other):
    """rpm's own order of two EVRs."""
    result = subprocess.run(
        ["rpm", "--eval", f'%{{lua: print(rpm.vercmp("{one}", "{other}"))}}'],
        capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise Failure(f"rpm's version comparison failed:\n{result.stderr}".rstrip())
    return int(result.stdout)


FORMATS = {"apt": (apt_index, dpkg_order), "rpm": (rpm_index, rpm_order)}


def previous_packages(kind, url, keyring, out):
    """The newest version's packages of the repository at url, verified,
    into out: their paths."""
    base = f"{url.rstrip('/')}/{kind}/"
    index, order = FORMATS[kind]
    with tempfile.TemporaryDirectory() as scratch:
        packages = index(base, keyring, Path(scratch))
    newest = max({version for version, *_ in packages}, key=cmp_to_key(order), default=None)
    taken = []
    for version, href, checksum_kind, expected in sorted(packages):
        if version == newest:
            path = Path(out) / Path(href).name
            path.write_bytes(fetch(base + href, checksum_kind, expected))
            taken.append(path)
    return taken


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in FORMATS:
        sys.exit("usage: packaging/previous_release.py apt|rpm URL KEYRING DIR")
    try:
        previous_packages(*sys.argv[1:])
    except Failure as failure:
        sys.exit(f"{sys.argv[1]}-repository: {failure}")
