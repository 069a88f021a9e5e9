#!/usr/bin/env python3
"""Checks of a release that packaging/release made, and of its refusals:

    python3 tests/release_test.py --release packaging/release \\
        [--release-dir OUT --keyring PUBLIC.gpg --certificate CERT.pem \\
         --unsigned-program idbanner.exe --password-file PW --wine wine64] -v

Release reads OUT: SHA256SUMS holds every file and verifies, gpgv accepts
the signatures with the publisher's public key alone, the zip's program
passes osslsigncode's verification against the certificate, prints the
banner under Wine, and is the unsigned program plus a signature; the
winget and Scoop manifests have what their schemas require, and the zip's
SHA-256.  Refusals runs packaging/release with half a signing set-up.
"""

import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

import yaml  # python3-yaml

import harness
from harness import GOLDEN_CRLF, Group, SOURCE_DIR, check, options

# What each winget manifest's schema (1.6.0) requires, and its installers
# and nested files; what Scoop's app manifests must have.
WINGET_REQUIRED = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                  "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                      "PackageName", "License", "ShortDescription", "ManifestType",
                      "ManifestVersion"],
}
WINGET_INSTALLER_REQUIRED = ["Architecture", "InstallerUrl", "InstallerSha256"]
SCOOP_REQUIRED = ["version", "description", "homepage", "license", "url", "hash", "bin"]


def add_options(parser):
    parser.add_argument("--release", help="packaging/release, for Refusals")
    parser.add_argument("--release-dir", help="what packaging/release made")
    parser.add_argument("--keyring", help="the publisher's public OpenPGP key, for gpgv")
    parser.add_argument("--certificate", help="the code-signing certificate, PEM")
    parser.add_argument("--unsigned-program", help="the unsigned build's idbanner.exe")
    parser.add_argument("--password-file", help="the certificate's password, which no output holds")
    parser.add_argument("--log", action="append", default=[],
                        help="what the release printed, which holds no secret (repeatable)")
    parser.add_argument("--wine", help="the Wine loader, to run the signed program")


class Release(Group):
    needs = ("release_dir",)

    def setUp(self):
        self.out = Path(options.release_dir)
        self.zip = next(self.out.glob("*-windows-x64.zip"))

    def test_checksums_list_every_file_and_verify(self):
        sums = (self.out / "SHA256SUMS").read_text().splitlines()
        listed = {line.split("  ", 1)[1]: line.split("  ", 1)[0] for line in sums}
        files = {str(path.relative_to(self.out)) for path in self.out.rglob("*")
                 if path.is_file() and not path.name.startswith("SHA256SUMS")
                 and not path.name.endswith(".asc")}
        self.assertEqual(set(listed), files)
        for name, digest in listed.items():
            self.assertEqual(hashlib.sha256((self.out / name).read_bytes()).hexdigest(), digest,
                             name)

    def test_signatures_verify_with_the_public_key_alone(self):
        if options.keyring is None:
            self.skipTest("needs --keyring")
        signed = [path for path in self.out.glob("*.asc")]
        self.assertEqual({path.name for path in signed},
                         {"SHA256SUMS.asc", f"{self.source_archive()}.asc"})
        for signature in signed:
            with self.subTest(signature.name):
                check(["gpgv", "--keyring", options.keyring, str(signature),
                       str(signature.with_suffix(""))], timeout=harness.TIMEOUT)

    def source_archive(self):
        return next(path.name for path in self.out.glob("idbanner-*.tar.gz")
                    if re.fullmatch(r"idbanner-\d+\.\d+\.\d+\.tar\.gz", path.name))

    def program(self):
        with zipfile.ZipFile(self.zip) as archive:
            name = next(name for name in archive.namelist() if name.endswith("/bin/idbanner.exe"))
            return archive.read(name)

    def test_windows_program_is_signed_runs_and_is_the_unsigned_one_plus_a_signature(self):
        if options.certificate is None or options.unsigned_program is None:
            self.skipTest("needs --certificate and --unsigned-program")
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        program = Path(scratch.name) / "idbanner.exe"
        program.write_bytes(self.program())
        said = check(["osslsigncode", "verify", "-CAfile", options.certificate,
                      "-in", str(program)], timeout=harness.TIMEOUT)
        self.assertIn("Signature verification: ok", said)
        # The unsigned program with the signed one's signature attached (and
        # checked on the way) is the signed program, byte for byte.
        signature, attached = (Path(scratch.name) / name for name in ("signature", "attached.exe"))
        check(["osslsigncode", "extract-signature", "-in", str(program), "-out", str(signature)],
              timeout=harness.TIMEOUT)
        check(["osslsigncode", "attach-signature", "-sigin", str(signature),
               "-CAfile", options.certificate, "-in", options.unsigned_program,
               "-out", str(attached)], timeout=harness.TIMEOUT)
        self.assertEqual(attached.read_bytes(), program.read_bytes(),
                         "the signed program is more than the unsigned one and a signature")
        if options.wine:
            env = {**os.environ, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=",
                   "WINEPREFIX": str(Path(scratch.name) / "wine-prefix")}
            # The server of this prefix alone is stopped after the run.
            wineserver = next((path for path in (Path(options.wine).with_name(name)
                                                 for name in ("wineserver64", "wineserver"))
                               if path.exists()), Path("wineserver"))
            try:
                result = subprocess.run([options.wine, str(program)], capture_output=True,
                                        env=env, timeout=300, check=False)
            finally:
                subprocess.run([str(wineserver), "-k"], env=env, check=False,
                               capture_output=True)
            self.assertEqual((result.returncode, result.stdout), (0, GOLDEN_CRLF))

    def test_manifests_have_what_their_schemas_require(self):
        digest = hashlib.sha256(self.zip.read_bytes()).hexdigest()
        winget = list((self.out / "manifests" / "winget").rglob("*.yaml"))
        self.assertEqual(len(winget), 3, winget)
        kinds = {}
        for manifest in winget:
            document = yaml.safe_load(manifest.read_text())
            with self.subTest(manifest.name):
                kind = document.get("ManifestType")
                self.assertIn(kind, WINGET_REQUIRED)
                missing = [key for key in WINGET_REQUIRED[kind] if key not in document]
                self.assertEqual(missing, [])
                kinds[kind] = (document, manifest)
        document, manifest = kinds["installer"]
        # The layout of the community repository: manifests/<l>/<Publisher>/<Package>/<version>/
        publisher, package = document["PackageIdentifier"].split(".")
        self.assertEqual(manifest.parent.relative_to(self.out / "manifests" / "winget").parts,
                         (publisher[0].lower(), publisher, package, document["PackageVersion"]))
        [installer] = document["Installers"]
        self.assertEqual([key for key in WINGET_INSTALLER_REQUIRED if key not in installer], [])
        [nested] = installer["NestedInstallerFiles"]
        self.assertEqual(
            (document["InstallerType"], document["NestedInstallerType"],
             installer["InstallerSha256"], nested["PortableCommandAlias"],
             installer["InstallerUrl"].rsplit("/", 1)[1]),
            ("zip", "portable", digest.upper(), "idbanner", self.zip.name))
        with zipfile.ZipFile(self.zip) as archive:
            self.assertIn(nested["RelativeFilePath"].replace("\\", "/"), archive.namelist())

        scoop = json.loads((self.out / "manifests" / "scoop" / "idbanner.json").read_text())
        self.assertEqual([key for key in SCOOP_REQUIRED if key not in scoop], [])
        self.assertEqual((scoop["hash"], scoop["bin"], scoop["url"].rsplit("/", 1)[1]),
                         (digest, "idbanner.exe", self.zip.name))
        with zipfile.ZipFile(self.zip) as archive:
            self.assertIn(f"{scoop['extract_dir']}/{scoop['bin']}", archive.namelist())

    def test_no_secret_in_what_the_release_printed_or_holds(self):
        if options.password_file is None:
            self.skipTest("needs --password-file")
        password = Path(options.password_file).read_text().strip().encode()
        for path in [*self.out.rglob("*"), *map(Path, options.log)]:
            if path.is_file():
                with self.subTest(str(path)):
                    self.assertNotIn(password, path.read_bytes())


class Refusals(Group):
    """Half a signing set-up is refused at once, with one line that names
    what is missing, before anything is built or OUT is made."""

    needs = ("release",)

    def test_half_a_signing_setup(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        scratch = Path(directory.name)
        password = scratch / "password"
        password.write_text("never-shown-3f9a\n")
        certificate = scratch / "certificate.pfx"
        certificate.write_bytes(b"not a certificate")
        missing = scratch / "missing"
        cases = [
            ({"IDBANNER_AUTHENTICODE_PFX": certificate}, "IDBANNER_AUTHENTICODE_PASSWORD_FILE"),
            ({"IDBANNER_AUTHENTICODE_PASSWORD_FILE": password}, "IDBANNER_AUTHENTICODE_PFX"),
            ({"IDBANNER_TIMESTAMP_URL": "http://127.0.0.1:9/"}, "IDBANNER_AUTHENTICODE_PFX"),
            ({"IDBANNER_AUTHENTICODE_PFX": certificate,
              "IDBANNER_AUTHENTICODE_PASSWORD_FILE": missing}, "IDBANNER_AUTHENTICODE_PASSWORD_FILE"),
            ({"IDBANNER_AUTHENTICODE_PFX": certificate,
              "IDBANNER_AUTHENTICODE_PASSWORD_FILE": password}, "does not open"),
            ({"IDBANNER_OPENPGP_KEY": missing}, "IDBANNER_OPENPGP_KEY"),
            ({"IDBANNER_OPENPGP_PASSPHRASE_FILE": password}, "IDBANNER_OPENPGP_KEY"),
        ]
        base = {key: value for key, value in os.environ.items() if not key.startswith("IDBANNER_")}
        for settings, named in cases:
            with self.subTest(" ".join(settings)):
                out = scratch / "out"
                result = subprocess.run([options.release, str(out)], capture_output=True,
                                        text=True, timeout=30, check=False,
                                        env={**base, **{k: str(v) for k, v in settings.items()}})
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertIn(named, result.stderr)
                self.assertNotIn("never-shown", result.stderr)
                self.assertFalse(out.exists())

    def test_an_out_that_is_not_empty(self):
        with tempfile.TemporaryDirectory() as scratch:
            (Path(scratch) / "earlier").write_text("the user's own\n")
            result = subprocess.run([options.release, scratch], capture_output=True, text=True,
                                    timeout=30, check=False)
            self.assertEqual((result.returncode, len(result.stderr.splitlines())), (1, 1))
            self.assertIn("refusing", result.stderr)
            self.assertEqual(os.listdir(scratch), ["earlier"])


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
