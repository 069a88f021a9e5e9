#!/usr/bin/env python3
"""Writes the release's manifests for Windows' package managers, from the
Windows zip that the release holds:

    python3 packaging/manifests.py --release-dir OUT --version VERSION \\
        --url 'https://host/releases/v{version}/{file}'

- winget: the version, installer and default-locale manifests, in the
  layout of its community repository (manifests/<letter>/<publisher>/
  <package>/<version>/), the zip as a portable program that winget puts on
  PATH as idbanner;
- Scoop: an app manifest that puts idbanner.exe on PATH.

--url is where a release's files are downloaded from: {version} and {file}
are filled in.  Both managers check the zip's SHA-256, written here.
"""

import argparse
import hashlib
import json
import sys
from pathlib import Path

PUBLISHER = "idbanner authors"
IDENTIFIER = "Idbanner.Idbanner"
WINGET_MANIFEST_VERSION = "1.6.0"
DESCRIPTION = "Prints a fixed eight-line identification banner and exits"
LICENSE = "MIT"


def schema(manifest_type):
    """The line that names a winget manifest's schema, as its repository's have."""
    return (f"# yaml-language-server: $schema=https://aka.ms/winget-manifest."
            f"{manifest_type}.{WINGET_MANIFEST_VERSION}.schema.json\n\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--release-dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--url", required=True, help="the download URL, with {version} and {file}")
    options = parser.parse_args()

    out = Path(options.release_dir)
    zips = sorted(out.glob("*-windows-x64.zip"))
    if len(zips) != 1:
        sys.exit(f"manifests: {out} holds {len(zips)} Windows zips, not one")
    archive = zips[0]
    top = archive.name[:-len(".zip")]
    digest = hashlib.sha256(archive.read_bytes()).hexdigest()
    url = options.url.format(version=options.version, file=archive.name)
    homepage = options.url.format(version=options.version, file="").rstrip("/")
    version = options.version

    publisher, package = IDENTIFIER.split(".")
    winget = out / "manifests" / "winget" / publisher[0].lower() / publisher / package / version
    winget.mkdir(parents=True)
    head = f"PackageIdentifier: {IDENTIFIER}\nPackageVersion: {version}\n"
    tail = f"ManifestVersion: {WINGET_MANIFEST_VERSION}\n"
    (winget / f"{IDENTIFIER}.yaml").write_text(
        schema("version") + head + "DefaultLocale: en-US\nManifestType: version\n" + tail)
    (winget / f"{IDENTIFIER}.installer.yaml").write_text(
        schema("installer") + head
        + "InstallerType: zip\n"
          "NestedInstallerType: portable\n"
          "Installers:\n"
          "- Architecture: x64\n"
          f"  InstallerUrl: {url}\n"
          f"  InstallerSha256: {digest.upper()}\n"
          "  NestedInstallerFiles:\n"
          f"  - RelativeFilePath: {top}\\bin\\idbanner.exe\n"
          "    PortableCommandAlias: idbanner\n"
          "ManifestType: installer\n" + tail)
    (winget / f"{IDENTIFIER}.locale.en-US.yaml").write_text(
        schema("defaultLocale") + head
        + "PackageLocale: en-US\n"
          f"Publisher: {PUBLISHER}\n"
          "PackageName: idbanner\n"
          f"License: {LICENSE}\n"
          f"ShortDescription: {DESCRIPTION}\n"
          "ManifestType: defaultLocale\n" + tail)

    scoop = out / "manifests" / "scoop"
    scoop.mkdir(parents=True)
    (scoop / "idbanner.json").write_text(json.dumps({
        "version": version,
        "description": DESCRIPTION,
        "homepage": homepage,
        "license": LICENSE,
        "url": url,
        "hash": digest,
        "extract_dir": f"{top}/bin",
        "bin": "idbanner.exe",
    }, indent=4) + "\n")


if __name__ == "__main__":
    main()
