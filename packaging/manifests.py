#!/usr/bin/env python3
"""Writes the release's manifests for Windows' package managers.

    python3 packaging/manifests.py --release-dir OUT --version VERSION --publisher NAME \
        --description 'what it is, in a line' \
        --release-date YYYY-MM-DD --homepage URL \
        --url 'https://host/releases/v{version}/{file}' \
        --license-url 'URL with {version}' --release-notes-url 'URL with {version}' \
        --latest-url URL

They describe OUT's Windows zip, a portable program that puts idbanner on PATH.
- winget: the version, installer and default-locale manifests, in the layout
  of its community repository.
- Scoop: an app manifest with checkver and autoupdate, as a bucket asks.

--url is where a release's files are downloaded from: {version} and {file}
are filled in.  Both managers check the zip's SHA-256, written here.
"""

import argparse
import hashlib
import json
import re
import sys
from pathlib import Path
from urllib.parse import urlsplit

import yaml  # python3-yaml

IDENTIFIER = "Idbanner.Idbanner"
WINGET_MANIFEST_VERSION = "1.12.0"
LICENSE = "MIT"
MONIKER = "idbanner"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--release-dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--publisher", required=True, help="the publisher's name")
    parser.add_argument("--description", required=True,
                        help="the short description with a capital, as the build has it")
    parser.add_argument("--release-date", required=True, help="YYYY-MM-DD")
    parser.add_argument("--homepage", required=True, help="the project's page")
    parser.add_argument("--url", required=True, help="the download URL, with {version} and {file}")
    parser.add_argument("--license-url", required=True, help="the licence's page, with {version}")
    parser.add_argument("--release-notes-url", required=True,
                        help="the release's page, with {version}")
    parser.add_argument("--latest-url", required=True,
                        help="the page of the newest release, which names its page")
    options = parser.parse_args()

    out = Path(options.release_dir)
    zips = sorted(out.glob("*-windows-x64.zip"))
    if len(zips) != 1:
        sys.exit(f"manifests: {out} holds {len(zips)} Windows zips, not one")
    archive = zips[0]
    version = options.version
    top = archive.name[:-len(".zip")]
    digest = hashlib.sha256(archive.read_bytes()).hexdigest()
    url = options.url.format(version=version, file=archive.name)
    homepage = options.homepage
    license_url = options.license_url.format(version=version)
    notes_url = options.release_notes_url.format(version=version)

    publisher, package = IDENTIFIER.split(".")
    winget = out / "manifests" / "winget" / publisher[0].lower() / publisher / package / version
    winget.mkdir(parents=True)

    def write_winget(name, manifest_type, fields):
        """One winget manifest: its schema's line, then its fields in order."""
        document = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version, **fields,
                    "ManifestType": manifest_type, "ManifestVersion": WINGET_MANIFEST_VERSION}
        (winget / name).write_text(
            f"# yaml-language-server: $schema=https://aka.ms/winget-manifest."
            f"{manifest_type}.{WINGET_MANIFEST_VERSION}.schema.json\n\n"
            + yaml.safe_dump(document, sort_keys=False, allow_unicode=True, width=1000))

    write_winget(f"{IDENTIFIER}.yaml", "version", {"DefaultLocale": "en-US"})
    write_winget(f"{IDENTIFIER}.installer.yaml", "installer", {
        "InstallerType": "zip",
        "NestedInstallerType": "portable",
        "ReleaseDate": options.release_date,
        "Installers": [{
            "Architecture": "x64",
            "InstallerUrl": url,
            "InstallerSha256": digest.upper(),
            "NestedInstallerFiles": [{"RelativeFilePath": f"{top}\\bin\\idbanner.exe",
                                      "PortableCommandAlias": "idbanner"}],
        }],
    })
    write_winget(f"{IDENTIFIER}.locale.en-US.yaml", "defaultLocale", {
        "PackageLocale": "en-US",
        "Publisher": options.publisher,
        "PublisherUrl": homepage,
        "PackageName": "idbanner",
        "PackageUrl": homepage,
        "License": LICENSE,
        "LicenseUrl": license_url,
        "ShortDescription": options.description,
        "Moniker": MONIKER,
        "ReleaseNotesUrl": notes_url,
    })

    # Scoop's own variables: $version, and $baseurl, the new zip's folder.
    autoupdate_url = options.url.format(version="$version",
                                        file=archive.name.replace(version, "$version"))
    scoop = out / "manifests" / "scoop"
    scoop.mkdir(parents=True)
    (scoop / "idbanner.json").write_text(json.dumps({
        "version": version,
        "description": options.description,
        "homepage": homepage,
        "license": LICENSE,
        "architecture": {"64bit": {"url": url, "hash": digest, "extract_dir": f"{top}/bin"}},
        "bin": "idbanner.exe",
        # The page of the newest release names its own page, as the notes' URL has it.
        "checkver": {"url": options.latest_url, "regex": re.escape(
            urlsplit(options.release_notes_url).path).replace(re.escape("{version}"), r"([\d.]+)")},
        "autoupdate": {"architecture": {"64bit": {
            "url": autoupdate_url,
            "hash": {"url": "$baseurl/SHA256SUMS"},
            "extract_dir": top.replace(version, "$version") + "/bin"}}},
    }, indent=4) + "\n")


if __name__ == "__main__":
    main()
