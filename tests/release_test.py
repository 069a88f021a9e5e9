#!/usr/bin/env python3
"""Checks of a release that packaging/release or packaging/tag-release
made, and of their refusals.

    python3 tests/release_test.py --release packaging/release \\
        --tag-release packaging/tag-release [OPTIONS] -v

Refusals and TagRefusals need no release: they run the scripts with
set-ups that must be refused before anything is built.  The other groups
check a release already made; --help lists the options that name its files.
"""

import configparser
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

import yaml  # python3-yaml

import harness
import readme
from harness import GOLDEN, GOLDEN_CRLF, Group, SOURCE_DIR, check, entries, options

sys.path.insert(0, str(SOURCE_DIR / "packaging"))
import artifacts  # noqa: E402 (packaging/artifacts.py)
import manifests  # noqa: E402 (packaging/manifests.py)

# What every Wine process of the tests is started with (tests/wine.env).
WINE_ENVIRONMENT = dict(line.split("=", 1) for line in entries(SOURCE_DIR / "tests" / "wine.env"))
# The domains that no release may name (packaging/placeholders).
PLACEHOLDERS = entries(SOURCE_DIR / "packaging" / "placeholders")
# The published schemas' names and the URLs that the forge fetches them from.
SCHEMA_URLS = {name: url for name, url, _ in (
    line.split() for line in entries(SOURCE_DIR / "packaging" / "schemas.txt"))}

# The size of an .rpm's lead, which names the package and its CPU.
RPM_LEAD = 96

# What winget's moderators ask of a default-locale manifest beyond what its
# schema requires, and what a Scoop bucket's maintainers ask of a manifest.
WINGET_RECOMMENDED = ["PublisherUrl", "PackageUrl", "LicenseUrl", "Moniker", "ReleaseNotesUrl"]
SCOOP_RECOMMENDED = ["description", "architecture", "bin", "checkver", "autoupdate"]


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
    parser.add_argument("--wineserver", help="its server, as the Windows build found it")
    parser.add_argument("--tag-release", help="packaging/tag-release, for TagRefusals")
    parser.add_argument("--version", help="the project's version, as CMake read it")
    parser.add_argument("--publish-list", help="the files that tag-release would publish")
    parser.add_argument("--rebuilt-zip", help="the Windows zip rebuilt from the source, unsigned, "
                                              "for Reproducing")
    parser.add_argument("--public-key", help="the publisher's public OpenPGP key as published "
                                             "(armored), for Checking")
    parser.add_argument("--openpgp-key", help="the OpenPGP secret key (armored)")
    parser.add_argument("--openpgp-passphrase-file", help="its passphrase")
    parser.add_argument("--pfx", help="the code-signing PKCS#12 file")
    parser.add_argument("--unsigned-rpm", action="append", default=[],
                        help="a .rpm as the release's build made it, before signing (repeatable)")
    parser.add_argument("--repository-url", help="IDBANNER_REPOSITORY_URL, as the release had it")
    parser.add_argument("--schemas", help="the directory of winget's and Scoop's published "
                                          "schemas, named as in packaging/schemas.txt")


class Release(Group):
    """SHA256SUMS lists every published file but the signatures, and gpgv
    takes each signature with the public key alone.  The zip's program
    verifies against the certificate, prints the banner under Wine, and is
    the unsigned program plus a signature.  The manifests carry the zip's
    URL and SHA-256."""

    needs = ("release_dir",)

    def setUp(self):
        self.out = Path(options.release_dir)
        self.zip = next(self.out.glob("*-windows-x64.zip"))

    def published(self):
        """The files of OUT that are published: all but the manifests' tree,
        which goes as its archive."""
        return {path.name for path in self.out.iterdir() if path.is_file()}

    def packages(self):
        """The published files that are artifacts of a format of packaging/."""
        return [path for path in sorted(self.out.iterdir()) if path.is_file() and any(
            path.name.endswith(module.SUFFIX) for module in artifacts.FORMATS.values())]

    def test_checksums_list_every_published_file_and_verify(self):
        sums = (self.out / "SHA256SUMS").read_text().splitlines()
        listed = {line.split("  ", 1)[1]: line.split("  ", 1)[0] for line in sums}
        self.assertEqual(set(listed), {name for name in self.published()
                                       if not name.startswith("SHA256SUMS")
                                       and not name.endswith(".asc")})
        self.assertIn("manifests.tar.gz", listed)
        for name, digest in listed.items():
            self.assertEqual(hashlib.sha256((self.out / name).read_bytes()).hexdigest(), digest,
                             name)
        if options.publish_list:
            self.assertEqual(set(Path(options.publish_list).read_text().split()),
                             self.published())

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

    def test_windows_program_is_signed_runs_and_is_the_unsigned_one_plus_a_signature(self):
        if options.certificate is None or options.unsigned_program is None:
            self.skipTest("needs --certificate and --unsigned-program")
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        program = Path(scratch.name) / "idbanner.exe"
        program.write_bytes(zip_program(self.zip))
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
            env = {**os.environ, **WINE_ENVIRONMENT,
                   "WINEPREFIX": str(Path(scratch.name) / "wine-prefix")}
            # The server of this prefix alone is stopped after the run, and
            # its directory in /tmp, which Wine leaves, removed (tests/wine.sh
            # stop).
            wineserver = options.wineserver or "wineserver"
            try:
                result = subprocess.run([options.wine, str(program)], capture_output=True,
                                        env=env, timeout=300, check=False)
            finally:
                subprocess.run([wineserver, "-k"], env=env, check=False,
                               capture_output=True)
                subprocess.run(["sh", str(SOURCE_DIR / "tests" / "wine.sh"), "stop",
                                wineserver], env=env, check=False, capture_output=True)
            self.assertEqual((result.returncode, result.stdout), (0, GOLDEN_CRLF))

    def test_manifests_carry_the_zip_and_put_idbanner_on_path(self):
        digest = hashlib.sha256(self.zip.read_bytes()).hexdigest()
        winget = list((self.out / "manifests" / "winget").rglob("*.yaml"))
        kinds = {}
        for manifest in winget:
            document = winget_manifest(manifest)
            kinds[document["ManifestType"]] = (document, manifest)
        self.assertEqual(set(kinds), {"version", "installer", "defaultLocale"})
        document, manifest = kinds["installer"]
        # The layout of the community repository: manifests/<l>/<Publisher>/<Package>/<version>/
        publisher, package = document["PackageIdentifier"].split(".")
        self.assertEqual(manifest.parent.relative_to(self.out / "manifests" / "winget").parts,
                         (publisher[0].lower(), publisher, package, document["PackageVersion"]))
        [installer] = document["Installers"]
        [nested] = installer["NestedInstallerFiles"]
        self.assertEqual(
            (document["InstallerType"], document["NestedInstallerType"],
             installer["InstallerSha256"], nested["PortableCommandAlias"],
             installer["InstallerUrl"].rsplit("/", 1)[1]),
            ("zip", "portable", digest.upper(), "idbanner", self.zip.name))
        with zipfile.ZipFile(self.zip) as archive:
            self.assertIn(nested["RelativeFilePath"].replace("\\", "/"), archive.namelist())

        scoop = json.loads((self.out / "idbanner.json").read_text())
        self.assertEqual(scoop, json.loads(
            (self.out / "manifests" / "scoop" / "idbanner.json").read_text()))
        x64 = scoop["architecture"]["64bit"]
        self.assertEqual((x64["hash"], scoop["bin"], x64["url"].rsplit("/", 1)[1]),
                         (digest, "idbanner.exe", self.zip.name))
        with zipfile.ZipFile(self.zip) as archive:
            self.assertIn(f"{x64['extract_dir']}/{scoop['bin']}", archive.namelist())
        # Its next version's zip and hash, as autoupdate finds them: this one's, renamed.
        update = scoop["autoupdate"]["architecture"]["64bit"]
        version = scoop["version"]
        self.assertEqual(update["url"].replace("$version", version), x64["url"])
        self.assertEqual(update["extract_dir"].replace("$version", version), x64["extract_dir"])
        self.assertEqual(update["hash"], {"url": "$baseurl/SHA256SUMS"})
        # The project's page, not this version's download folder.
        self.assertNotIn(version, scoop["homepage"])
        self.assertFalse(x64["url"].startswith(scoop["homepage"].rstrip("/") + "/" + version))

    def test_packages_name_the_homepage_and_the_description(self):
        # The build's, as the manifests were given them, in every package
        # with a header of its own.
        scoop = json.loads((self.out / "idbanner.json").read_text())
        headers = {path.name: header for path in self.packages()
                   if (header := artifacts.header(path)) is not None}
        self.assertTrue(headers)
        for name, header in headers.items():
            with self.subTest(name):
                self.assertIn(scoop["homepage"], header)
                self.assertIn(scoop["description"][1:], header)

    def test_nothing_published_names_a_placeholder(self):
        # What a user or a package manager reads: every published file, what
        # each archive holds (the manifests' too), a package's header as its
        # tools show it.  The source archive keeps the placeholders that
        # local builds name.
        source = next(self.out.glob("idbanner-*.tar.gz.asc")).name[:-len(".asc")]
        placeholder = re.compile(b"|".join(re.escape(domain.encode()) for domain in PLACEHOLDERS))
        packages = self.packages()
        for path in sorted(self.out.iterdir()):
            if not path.is_file() or path.name in (source, f"{source}.asc"):
                continue
            with self.subTest(path.name):
                texts = {path.name: path.read_bytes()}
                if path in packages:
                    # The keyring package installs below / (/etc, /usr/share).
                    top = "" if path.name.startswith("idbanner-archive-keyring_") else None
                    texts.update((name, data) for name, (data, _) in
                                 artifacts.members(path, top).items())
                    header = artifacts.header(path)
                    if header is not None:
                        texts["header"] = header.encode()
                self.assertEqual({name: placeholder.findall(data) for name, data in texts.items()
                                  if placeholder.search(data)}, {})

    def test_no_secret_in_what_the_release_printed_or_holds(self):
        if options.password_file is None:
            self.skipTest("needs --password-file")
        password = Path(options.password_file).read_text().strip().encode()
        for path in [*self.out.rglob("*"), *map(Path, options.log)]:
            if path.is_file():
                with self.subTest(str(path)):
                    self.assertNotIn(password, path.read_bytes())


class SignedPackages(Group):
    """The release's .rpm files are signed by the publisher's key and lint
    clean so (packaging/rpm/lint --key); each keeps its build's lead, and
    with the signature deleted (rpmsign --delsign for the package's CPU),
    each is the release's build of it, byte for byte (--unsigned-rpm, one
    for every .rpm).  The RPM repository (OUT/repository) holds those very
    bytes, its repomd.xml.asc verifies with the key alone, and its
    idbanner.repo asks dnf for both checks, at the release's address."""

    needs = ("release_dir", "keyring", "public_key")

    def setUp(self):
        self.out = Path(options.release_dir)
        self.rpms = sorted(self.out.glob("*.rpm"))
        self.assertTrue(self.rpms, "the release has no .rpm")

    def test_signed_by_the_key_and_lint_clean(self):
        key_id = check(["gpg", "--show-keys", "--with-colons", options.public_key])
        key_id = next(line.split(":")[4] for line in key_id.splitlines()
                      if line.startswith("pub:")).lower()
        for rpm in self.rpms:
            with self.subTest(rpm.name):
                signature = check(["rpm", "--query", "--package", "--nosignature",
                                   "--queryformat", "%{DSAHEADER:pgpsig}%{RSAHEADER:pgpsig}",
                                   str(rpm)])
                self.assertIn(key_id, signature)
                check([str(SOURCE_DIR / "packaging" / "rpm" / "lint"), "--key",
                       options.public_key, str(rpm)])

    def test_with_its_signature_deleted_it_is_the_build(self):
        # Every CPU's package, whatever the host's: rpmsign writes the lead
        # anew, for the CPU that --target names (the host's without it).
        if not options.unsigned_rpm:
            self.skipTest("needs --unsigned-rpm")
        unsigned = {Path(path).name: Path(path) for path in options.unsigned_rpm}
        self.assertEqual(set(unsigned), {rpm.name for rpm in self.rpms})
        for name, build in unsigned.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                copy = Path(scratch) / name
                shutil.copyfile(self.out / name, copy)
                self.assertNotEqual(copy.read_bytes(), build.read_bytes(), "not signed")
                self.assertEqual(copy.read_bytes()[:RPM_LEAD], build.read_bytes()[:RPM_LEAD],
                                 "the lead")
                cpu = check(["rpm", "--query", "--package", "--nosignature",
                             "--queryformat", "%{ARCH}", str(copy)])
                check(["rpmsign", "--target", cpu, "--delsign", str(copy)])
                self.assertEqual(copy.read_bytes(), build.read_bytes())

    def test_the_repository_holds_them_signed_and_asks_for_both_checks(self):
        repository = self.out / "repository"
        packages = repository / "rpm" / "packages"
        for rpm in self.rpms:
            with self.subTest(rpm.name):
                self.assertEqual((packages / rpm.name).read_bytes(), rpm.read_bytes())
        repomd = repository / "rpm" / "repodata" / "repomd.xml"
        check(["gpgv", "--keyring", options.keyring, f"{repomd}.asc", str(repomd)])
        settings = configparser.ConfigParser(interpolation=None)
        settings.read_string((repository / "idbanner.repo").read_text())
        self.assertEqual(settings.sections(), ["idbanner"])
        wanted = {"gpgcheck": "1", "repo_gpgcheck": "1"}
        if options.repository_url:
            url = options.repository_url.rstrip("/")
            wanted.update(baseurl=f"{url}/rpm", gpgkey=f"{url}/idbanner-archive-keyring.asc")
        self.assertEqual({key: settings["idbanner"].get(key) for key in wanted}, wanted)


class Schemas(Group):
    """The manifests validate against winget's and Scoop's published schemas,
    of the manifest version that they name, and have the fields that the
    repositories' moderators ask for besides."""

    needs = ("release_dir", "schemas")

    def validate(self, document, schema_file):
        import jsonschema  # python3-jsonschema
        path = Path(options.schemas) / schema_file
        self.assertTrue(path.is_file(), f"no published schema {schema_file}")
        schema = json.loads(path.read_text())
        jsonschema.validators.validator_for(schema)(schema).validate(document)
        return schema

    def test_winget_manifests(self):
        for manifest in Path(options.release_dir, "manifests", "winget").rglob("*.yaml"):
            document = winget_manifest(manifest)
            kind, version = document["ManifestType"], document["ManifestVersion"]
            with self.subTest(manifest.name):
                self.assertEqual(version, manifests.WINGET_MANIFEST_VERSION)
                # The schema that the manifest names, as the forge fetches it.
                named = manifest.read_text().splitlines()[0].split("$schema=")[1]
                self.assertEqual(SCHEMA_URLS.get(f"winget-v{version}-{kind}.json"), named)
                self.validate(document, f"winget-v{version}-{kind}.json")
                if kind == "defaultLocale":
                    self.assertEqual([key for key in WINGET_RECOMMENDED if key not in document], [])
                if kind == "installer":
                    self.assertIn("ReleaseDate", document)

    def test_scoop_manifest(self):
        document = json.loads(Path(options.release_dir, "idbanner.json").read_text())
        self.validate(document, "scoop-schema.json")
        self.assertEqual([key for key in SCOOP_RECOMMENDED if key not in document], [])
        self.assertIn("64bit", document["architecture"])


def buildinfo_fields(path):
    """The one paragraph of a .buildinfo, as {field: value}, a value that
    goes on over lines joined by newlines."""
    fields, name = {}, None
    for line in Path(path).read_text().splitlines():
        if line.startswith(" ") and name:
            fields[name] += "\n" + line.strip()
        elif line:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def dependency_names(field):
    """Every package name that a Depends-like field gives, group by group."""
    return [[re.sub(r"[\s(\[<:].*", "", alternative.strip()) for alternative in group.split("|")]
            for group in field.split(",") if group.strip()]


class Environment(Group):
    """The published build environment (idbanner-VERSION.buildinfo) is the
    one that dpkg-query shows on the machine that built the release: its
    Debian release and architectures, every package at its installed
    version, every package that builds the presets built (.ci/packages
    --without-tests), each listed package's dependencies listed too, and
    nothing listed that no other one needs."""

    needs = ("release_dir", "version")

    def setUp(self):
        self.path = Path(options.release_dir) / f"idbanner-{options.version}.buildinfo"
        self.fields = buildinfo_fields(self.path)
        entries = [line.rstrip(",") for line in
                   self.fields.get("Installed-Build-Depends", "").splitlines() if line]
        self.listed = dict(re.fullmatch(r"(\S+) \(= (\S+)\)", entry).groups()
                           for entry in entries)
        self.native = check(["dpkg", "--print-architecture"]).strip()

    @classmethod
    def setUpClass(cls):
        # Every installed package, once: NAME:ARCH, and NAME alone for one
        # of the build architecture or of none (all), as the file names it.
        cls.dpkg = {}
        said = check(["dpkg-query", "-W", "-f",
                      "${db:Status-Status}\t${Package}\t${Architecture}\t${Version}\t"
                      "${Provides}\t${Pre-Depends}\t${Depends}\t${Essential}\n"])
        native = check(["dpkg", "--print-architecture"]).strip()
        for line in said.splitlines():
            status, name, arch, *rest = line.split("\t")
            if status == "installed":
                fields = dict(zip(["version", "provides", "pre_depends", "depends",
                                   "essential"], rest))
                cls.dpkg[f"{name}:{arch}"] = fields
                if arch in (native, "all"):
                    cls.dpkg[name] = fields

    def installed(self, package):
        """dpkg-query's fields of an installed package (NAME or NAME:ARCH)."""
        self.assertIn(package, self.dpkg, f"{package} is not installed")
        return self.dpkg[package]

    def test_it_is_published_and_in_the_checksums(self):
        sums = (Path(options.release_dir) / "SHA256SUMS").read_text()
        self.assertIn(f"  {self.path.name}\n", sums)
        self.assertEqual(self.fields["Version"], options.version)
        self.assertEqual(self.fields["Source"], "idbanner")

    def test_release_and_architectures_are_this_machines(self):
        os_release = dict(line.split("=", 1) for line in
                          Path("/etc/os-release").read_text().splitlines() if "=" in line)
        self.assertEqual(self.fields["Build-Release"],
                         os_release["VERSION_CODENAME"].strip('"'))
        self.assertEqual(self.fields["Build-Architecture"], self.native)
        self.assertEqual(set(self.fields["Foreign-Architectures"].split()),
                         set(check(["dpkg", "--print-foreign-architectures"]).split()))

    def test_every_package_at_its_installed_version(self):
        self.assertGreater(len(self.listed), 0)
        for package, version in self.listed.items():
            with self.subTest(package):
                self.assertEqual(self.installed(package)["version"], version)

    def test_every_package_that_the_presets_need_is_listed(self):
        presets = self.fields["Build-Presets"].split()
        self.assertGreater(len(presets), 0)
        named = check([str(SOURCE_DIR / ".ci" / "packages"), "--without-tests", *presets]).split()
        for package in named:
            with self.subTest(package):
                bare = package[:-len(f":{self.native}")] if package.endswith(
                    f":{self.native}") else package
                self.assertIn(bare, self.listed)

    def test_the_list_is_closed_and_holds_nothing_unneeded(self):
        names = {package.split(":")[0] for package in self.listed}
        provided = set(names)
        needed = set(check([str(SOURCE_DIR / ".ci" / "packages"), "--without-tests",
                            *self.fields["Build-Presets"].split()]).split())
        needed = {package.split(":")[0] for package in needed}
        for package in self.listed:
            fields = self.installed(package)
            provided |= {group[0] for group in dependency_names(fields["provides"])}
            if fields["essential"] == "yes":
                needed.add(package.split(":")[0])
        for package in self.listed:
            fields = self.installed(package)
            for group in (dependency_names(fields["pre_depends"])
                          + dependency_names(fields["depends"])):
                with self.subTest(package, needs=" | ".join(group)):
                    self.assertTrue(provided & set(group))
                needed |= set(group)
        # What a listed package provides counts as it: a virtual package's
        # provider is needed where the virtual one is.
        for package in self.listed:
            fields = self.installed(package)
            if {group[0] for group in dependency_names(fields["provides"])} & needed:
                needed.add(package.split(":")[0])
        self.assertEqual(names - needed, set())


def zip_program(path):
    """The Windows program in the zip at path, as a user unpacks it."""
    return artifacts.members(path)["bin/idbanner.exe"][0]


def flip_a_byte(path, offset=None):
    """The file at path with one bit of a byte changed: the one at offset,
    or its middle one."""
    data = bytearray(path.read_bytes())
    data[len(data) // 2 if offset is None else offset] ^= 1
    path.write_bytes(bytes(data))


def winget_manifest(path):
    """A winget manifest, every scalar a string: winget types its fields by
    the schema, where each field of these manifests is a string (YAML 1.1's
    own rules would read ReleaseDate as a date)."""
    return yaml.load(path.read_text(), Loader=yaml.BaseLoader)


def checking_commands():
    """The code blocks of README.md's "Checking a download" that are
    shell commands: the signature and the sums, the source archive's
    signature, then the rebuilt program."""
    return readme.blocks("Checking a download")


class Checking(Group):
    """README.md's commands for checking a download, run as written in a
    folder of the downloads and the public key as published, with a
    keyring of their own: they pass on the whole release and on one
    artifact downloaded with SHA256SUMS and its signature, and fail on a
    tampered artifact, a renamed entry of SHA256SUMS and a tampered
    program; with two signatures, as while the key changes, they pass with
    both keys; the source archive's own check passes on it and fails on a
    tampered one."""

    needs = ("release_dir", "public_key", "version")

    def run_checks(self, block, tamper=None, only=None):
        """A block of the section, run where the downloads are the release's
        files (those named in only, if given) and the public key."""
        scratch = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, scratch)
        downloads = scratch / "downloads"
        shutil.copytree(options.release_dir, downloads,
                        ignore=None if only is None else
                        lambda folder, names: [name for name in names if name not in only])
        shutil.copy(options.public_key, downloads / "idbanner-signing-key.asc")
        if tamper:
            tamper(downloads)
        (scratch / "gnupg").mkdir(mode=0o700)
        script = checking_commands()[block].replace("VERSION", options.version)
        env = {**os.environ, "GNUPGHOME": str(scratch / "gnupg")}
        try:
            return typed(script, cwd=downloads, env=env)
        finally:
            subprocess.run(["gpgconf", "--kill", "all"], env=env, check=False)
            subprocess.run(["gpgconf", "--remove-socketdir"], env=env, check=False,
                           capture_output=True)

    def one_artifact(self):
        """What a user who wants the Windows zip downloads."""
        zip_name = next(Path(options.release_dir).glob("*-windows-x64.zip")).name
        return {zip_name, "SHA256SUMS", "SHA256SUMS.asc"}

    def test_the_release_and_one_artifact_pass(self):
        for only in (None, self.one_artifact()):
            with self.subTest("whole release" if only is None else "one artifact"):
                self.assertTrue(passed(self.run_checks(0, only=only)))

    def test_a_tampered_copy_fails(self):
        def tampered_artifact(downloads):
            flip_a_byte(next(downloads.glob("*.zip")))

        def renamed_entry(downloads):
            sums = downloads / "SHA256SUMS"
            sums.write_text(re.sub(r"windows-x64\.zip", "windows-x64-renamed.zip",
                                   sums.read_text()))

        def tampered_program(downloads):
            archive = next(downloads.glob("*.zip"))
            with zipfile.ZipFile(archive) as original:
                entries = [(info, original.read(info)) for info in original.infolist()]
            with zipfile.ZipFile(archive, "w") as rewritten:
                for info, data in entries:
                    if info.filename.endswith("/idbanner.exe"):
                        data = tampered(data)
                    rewritten.writestr(info, data)

        for tamper in (tampered_artifact, renamed_entry, tampered_program):
            for only in (None, self.one_artifact()):
                with self.subTest(tamper.__name__, one_artifact=only is not None):
                    self.assertFalse(passed(self.run_checks(0, tamper, only)))

    def test_during_a_change_of_key_it_passes_with_both_keys(self):
        # SHA256SUMS signed by an old and a new key, as a rotation's
        # releases are: README's check passes with the published key file
        # that holds both, and fails with either alone, as README says.
        home = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, home)
        env = {**os.environ, "GNUPGHOME": str(home)}
        self.addCleanup(subprocess.run, ["gpgconf", "--remove-socketdir"], env=env,
                        check=False, capture_output=True)
        self.addCleanup(subprocess.run, ["gpgconf", "--kill", "all"], env=env, check=False)
        os.chmod(home, 0o700)

        def gpg(*arguments):
            return subprocess.run(["gpg", "--batch", "--pinentry-mode", "loopback",
                                   "--passphrase", "", *arguments], env=env, capture_output=True,
                                  check=True).stdout
        keys = []
        for name in ("old", "new"):
            gpg("--quick-gen-key", f"{name} <{name}@idbanner.test>", "ed25519", "sign", "never")
            keys.append(re.search(rb"^fpr:+([0-9A-F]+):", gpg(
                "--with-colons", "--list-keys", f"{name}@idbanner.test"), re.M).group(1).decode())

        def signed_by_both(published):
            def tamper(downloads):
                gpg("--yes", *(f"--local-user={key}!" for key in keys), "--armor",
                    "--detach-sign", "--output", str(downloads / "SHA256SUMS.asc"),
                    str(downloads / "SHA256SUMS"))
                (downloads / "idbanner-signing-key.asc").write_bytes(
                    gpg("--armor", "--export", *published))
            return tamper

        for published in (keys, keys[:1], keys[1:]):
            with self.subTest(keys=len(published), old=keys[0] in published):
                result = self.run_checks(0, signed_by_both(published), self.one_artifact())
                self.assertEqual(result.returncode == 0, published == keys,
                                 result.stdout + result.stderr)

    def test_the_source_archive_is_checked_apart(self):
        source = f"idbanner-{options.version}.tar.gz"

        def tampered_source(downloads):
            flip_a_byte(downloads / source)

        for tamper in (None, tampered_source):
            with self.subTest("tampered" if tamper else "as published"):
                result = self.run_checks(1, tamper, only={source, f"{source}.asc"})
                self.assertEqual(passed(result), tamper is None)


def typed(script, **kwargs):
    """A block of README.md's commands, run as a user types them into a
    shell that goes on after a command fails."""
    return subprocess.run(["bash", "-c", script], capture_output=True, text=True, check=False,
                          timeout=harness.TIMEOUT, **kwargs)


def passed(result):
    """Whether a block of README.md's checks said that it passed, as its
    last line does, and exited so; a block says so or fails, never both."""
    lines = result.stdout.splitlines()
    said = bool(lines) and lines[-1].startswith("idbanner: ")
    if said != (result.returncode == 0):
        raise AssertionError(f"said {said}, status {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return said


def tampered(program):
    """The program with one letter changed in the banner's first line that
    is not a separator, as tests/banner.txt has it (which the program must
    hold, so that the change is real whatever the banner says)."""
    line = next(line for line in GOLDEN.splitlines() if line.strip(b"-"))
    if line not in program:
        raise AssertionError(f"{line!r} of tests/banner.txt is not in the program")
    return program.replace(line, line[:-1] + bytes([line[-1] ^ 1]))


class Reproducing(Group):
    """README.md's reproducibility check, run as written: a rebuilt zip's
    program with the release program's signature attached is the release's
    program, byte for byte.  A tampered release program fails it, and so
    does a broken signature, which attach-signature refuses but still
    writes out whole.  attach-signature checks the signature against the
    system's certificate authorities, which must trust the certificate."""

    needs = ("release_dir", "rebuilt_zip", "version")

    def run_check(self, tamper=None):
        scratch = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, scratch)
        (scratch / "build" / "windows-x64").mkdir(parents=True)
        shutil.copy(options.rebuilt_zip, scratch / "build" / "windows-x64" /
                    f"idbanner-{options.version}-windows-x64.zip")
        program = zip_program(next(Path(options.release_dir).glob("*-windows-x64.zip")))
        if tamper:
            program = tamper(program, scratch)
        (scratch / "idbanner.exe").write_bytes(program)
        script = checking_commands()[2].replace("VERSION", options.version)
        return typed(script, cwd=scratch)

    def test_the_rebuilt_program_and_the_signature_are_the_release_program(self):
        self.assertTrue(passed(self.run_check()))

    def test_a_tampered_program_or_a_broken_signature_fails(self):
        def tampered_program(program, _):
            return tampered(program)

        def broken_signature(program, scratch):
            # The rebuilt program with the release's signature, one byte of
            # its end (the signer's signature value) changed.
            signature, unsigned, broken = (scratch / name for name in (
                "broken.sig", "broken-unsigned.exe", "broken.exe"))
            (scratch / "release.exe").write_bytes(program)
            check(["osslsigncode", "extract-signature", "-in", str(scratch / "release.exe"),
                   "-out", str(signature)], timeout=harness.TIMEOUT)
            flip_a_byte(signature, -16)
            unsigned.write_bytes(zip_program(Path(options.rebuilt_zip)))
            subprocess.run(["osslsigncode", "attach-signature", "-sigin", str(signature),
                            "-in", str(unsigned), "-out", str(broken)], capture_output=True,
                           check=False, timeout=harness.TIMEOUT)
            return broken.read_bytes()

        for tamper in (tampered_program, broken_signature):
            with self.subTest(tamper.__name__):
                self.assertFalse(passed(self.run_check(tamper)))


def one_line_refusal(test, command, env, out, named):
    """command, run with env, is refused at once: status 1, one line on
    standard error that names what is wrong and holds no secret, and no OUT."""
    base = {key: value for key, value in os.environ.items() if not key.startswith("IDBANNER_")}
    result = subprocess.run(command, capture_output=True, text=True, timeout=120, check=False,
                            env={**base, **{k: str(v) for k, v in env.items()}})
    test.assertEqual(result.returncode, 1, result.stdout + result.stderr)
    test.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
    test.assertIn(named, result.stderr)
    test.assertNotIn("never-shown", result.stderr)
    test.assertFalse(out.exists())


class Refusals(Group):
    """Half a signing set-up, or one that cannot sign, is refused at once,
    with one line that names the problem, before anything is built or OUT is
    made."""

    needs = ("release",)

    def scratch(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        return Path(directory.name)

    def test_half_a_signing_setup(self):
        scratch = self.scratch()
        password = scratch / "password"
        password.write_text("never-shown-3f9a\n")
        not_pkcs12 = scratch / "certificate.pfx"
        not_pkcs12.write_bytes(b"not a certificate")
        missing = scratch / "missing"
        cases = [
            ({"IDBANNER_AUTHENTICODE_PFX": not_pkcs12}, "IDBANNER_AUTHENTICODE_PASSWORD_FILE"),
            ({"IDBANNER_AUTHENTICODE_PASSWORD_FILE": password}, "IDBANNER_AUTHENTICODE_PFX"),
            ({"IDBANNER_TIMESTAMP_URL": "http://127.0.0.1:9/"}, "IDBANNER_AUTHENTICODE_PFX"),
            ({"IDBANNER_AUTHENTICODE_PFX": not_pkcs12,
              "IDBANNER_AUTHENTICODE_PASSWORD_FILE": missing}, "IDBANNER_AUTHENTICODE_PASSWORD_FILE"),
            ({"IDBANNER_AUTHENTICODE_PFX": not_pkcs12,
              "IDBANNER_AUTHENTICODE_PASSWORD_FILE": password}, "not a PKCS#12 file"),
            ({"IDBANNER_OPENPGP_KEY": missing}, "IDBANNER_OPENPGP_KEY"),
            ({"IDBANNER_OPENPGP_PASSPHRASE_FILE": password}, "IDBANNER_OPENPGP_KEY"),
        ]
        if options.pfx:
            cases.append(({"IDBANNER_AUTHENTICODE_PFX": options.pfx,
                           "IDBANNER_AUTHENTICODE_PASSWORD_FILE": password}, "does not open"))
        if options.openpgp_key and options.openpgp_passphrase_file:
            cases += [
                ({"IDBANNER_OPENPGP_KEY": options.openpgp_key,
                  "IDBANNER_OPENPGP_PASSPHRASE_FILE": password}, "does not sign"),
                ({"IDBANNER_OPENPGP_KEY": options.openpgp_key}, "does not sign"),
                ({"IDBANNER_OPENPGP_KEY": not_pkcs12}, "no key that gpg can import"),
            ]
            if options.public_key:
                cases.append(({"IDBANNER_OPENPGP_KEY": options.public_key}, "no secret key"))
        for settings, named in cases:
            with self.subTest(" ".join(settings), named=named):
                one_line_refusal(self, [options.release, str(scratch / "out")], settings,
                                 scratch / "out", named)

    def test_an_address_that_is_missing_malformed_or_a_placeholder(self):
        # Every setting that holds an address, on the path that reads it:
        # a release of no .deb (linux-musl) needs no key, and reads the
        # previous repository all the same.
        scratch = self.scratch()
        real = {"IDBANNER_CONTACT": "releases@idbanner.test",
                "IDBANNER_HOMEPAGE_URL": "https://forge.test/idbanner",
                "IDBANNER_RELEASE_PRESETS": "linux-musl"}
        layout = {"IDBANNER_RELEASE_URL": "https://forge.test/idbanner/v{version}/{file}",
                  "IDBANNER_RELEASE_NOTES_URL": "https://forge.test/idbanner/v{version}",
                  "IDBANNER_LATEST_URL": "https://forge.test/idbanner/latest",
                  "IDBANNER_LICENSE_URL": "https://forge.test/idbanner/v{version}/LICENSE"}
        malformed = "IDBANNER_CONTACT is neither 'Name <address>' nor a bare address"
        cases = [({**real, "IDBANNER_CONTACT": ""}, "IDBANNER_CONTACT is not set"),
                 ({**real, "IDBANNER_HOMEPAGE_URL": ""}, "IDBANNER_HOMEPAGE_URL is not set"),
                 ({**real, "IDBANNER_CONTACT": "authors@idbanner.example.org"},
                  "IDBANNER_CONTACT names a placeholder"),
                 ({**real, "IDBANNER_HOMEPAGE_URL": "https://idbanner.example.org"},
                  "IDBANNER_HOMEPAGE_URL names a placeholder"),
                 ({**real, "IDBANNER_LICENSE_URL": "https://example.com/{version}/LICENSE"},
                  "IDBANNER_LICENSE_URL names a placeholder"),
                 ({**real, "IDBANNER_PREVIOUS_REPOSITORY_URL": "https://idbanner.example.net"},
                  "IDBANNER_PREVIOUS_REPOSITORY_URL names a placeholder"),
                 ({**real, "IDBANNER_REPOSITORY_URL": "https://idbanner.example.com"},
                  "IDBANNER_REPOSITORY_URL names a placeholder"),
                 # A forge of no known layout, or with no layout of downloads.
                 (real, "set IDBANNER_RELEASE_URL IDBANNER_RELEASE_NOTES_URL "
                        "IDBANNER_LATEST_URL IDBANNER_LICENSE_URL\n"),
                 ({**real, "IDBANNER_HOMEPAGE_URL": "https://gitlab.com/owner/idbanner"},
                  "set IDBANNER_RELEASE_URL\n")]
        cases += [({**real, **layout, "IDBANNER_CONTACT": contact}, malformed) for contact in (
            "the idbanner authors <Idbanner Maintainers <maintainers@idbanner.test>>",
            "maintainers", "<maintainers@idbanner.test>", "Maintainers<maintainers@idbanner.test>",
            "Maintainers <maintainers@idbanner.test> and more", "maintainers@idbanner",
            "Maint, Ainers <maintainers@idbanner.test>", "maintainers@idbanner.test\nX: y")]
        if options.pfx and options.password_file:
            cases.append(({**real, "IDBANNER_AUTHENTICODE_PFX": options.pfx,
                           "IDBANNER_AUTHENTICODE_PASSWORD_FILE": options.password_file,
                           "IDBANNER_TIMESTAMP_URL": "http://timestamp.example.com/"},
                          "IDBANNER_TIMESTAMP_URL names a placeholder"))
        for settings, named in cases:
            with self.subTest(named, contact=settings.get("IDBANNER_CONTACT")):
                one_line_refusal(self, [options.release, str(scratch / "out")], settings,
                                 scratch / "out", named)

    def test_each_known_forge_lays_out_the_release(self):
        # packaging/presets.sh's release_url, which the release and its
        # manifests take where no setting gives an address.
        settings = ["IDBANNER_RELEASE_URL", "IDBANNER_RELEASE_NOTES_URL", "IDBANNER_LATEST_URL",
                    "IDBANNER_LICENSE_URL"]
        cases = {
            "https://github.com/Owner/idbanner": [
                "/releases/download/v{version}/{file}", "/releases/tag/v{version}",
                "/releases/latest", "/blob/v{version}/LICENSE"],
            "https://codeberg.org/Owner/idbanner/": [
                "/releases/download/v{version}/{file}", "/releases/tag/v{version}",
                "/releases/latest", "/src/tag/v{version}/LICENSE"],
            "https://gitlab.com/Owner/idbanner": [
                "", "/-/releases/v{version}", "/-/releases/permalink/latest",
                "/-/blob/v{version}/LICENSE"],
            "https://forge.test/idbanner": ["", "", "", ""],
        }
        script = ". packaging/presets.sh; for s; do echo \"$(release_url \"$s\")\"; done"
        for homepage, paths in cases.items():
            with self.subTest(homepage):
                said = check(["bash", "-c", script, "layout", *settings], cwd=SOURCE_DIR,
                             env={**os.environ, "IDBANNER_HOMEPAGE_URL": homepage,
                                  **{setting: "" for setting in settings}})
                base = homepage.rstrip("/")
                self.assertEqual(said.splitlines(),
                                 [base + path if path else "" for path in paths])

    def test_a_release_of_debs_without_a_lasting_key(self):
        # No key, no repository; a key that expires within 90 days, refused.
        scratch = self.scratch()
        home = scratch / "gnupg"
        home.mkdir(mode=0o700)
        env = {**os.environ, "GNUPGHOME": str(home)}
        check(["gpg", "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", "",
               "--quick-gen-key", "soon <soon@idbanner.test>", "ed25519", "sign", "30d"], env=env)
        expiring = scratch / "expiring.asc"
        expiring.write_text(check(["gpg", "--batch", "--pinentry-mode", "loopback",
                                   "--passphrase", "", "--armor", "--export-secret-keys"],
                                  env=env))
        subprocess.run(["gpgconf", "--kill", "all"], env=env, check=False)
        subprocess.run(["gpgconf", "--remove-socketdir"], env=env, check=False,
                       capture_output=True)
        real = {"IDBANNER_CONTACT": "releases@idbanner.test",
                "IDBANNER_HOMEPAGE_URL": "https://forge.test/idbanner",
                "IDBANNER_REPOSITORY_URL": "https://idbanner.forge.test",
                "IDBANNER_RELEASE_PRESETS": "debian"}
        cases = [(real, "IDBANNER_OPENPGP_KEY is missing"),
                 ({**real, "IDBANNER_OPENPGP_KEY": expiring}, "within 90 days"),
                 ({**real, "IDBANNER_REPOSITORY_URL": "", "IDBANNER_OPENPGP_KEY": expiring,
                   "IDBANNER_HOMEPAGE_URL": "https://github.com/Owner/idbanner"}, "within 90 days")]
        if options.openpgp_key and options.openpgp_passphrase_file:
            cases.append(({**real, "IDBANNER_REPOSITORY_URL": "",
                           "IDBANNER_OPENPGP_KEY": options.openpgp_key,
                           "IDBANNER_OPENPGP_PASSPHRASE_FILE": options.openpgp_passphrase_file},
                          "IDBANNER_REPOSITORY_URL is not set"))
        for settings, named in cases:
            with self.subTest(named):
                one_line_refusal(self, [options.release, str(scratch / "out")], settings,
                                 scratch / "out", named)

    def test_an_out_that_is_not_empty(self):
        with tempfile.TemporaryDirectory() as scratch:
            (Path(scratch) / "earlier").write_text("the user's own\n")
            result = subprocess.run([options.release, scratch], capture_output=True, text=True,
                                    timeout=30, check=False)
            self.assertEqual((result.returncode, len(result.stderr.splitlines())), (1, 1))
            self.assertIn("refusing", result.stderr)
            self.assertEqual(os.listdir(scratch), ["earlier"])


class TagRefusals(Group):
    """The tag workflow's script publishes nothing unsigned and nothing
    under another version's tag: with a signing secret missing, or a tag
    that is not the project's version, it stops before building."""

    needs = ("tag_release", "version", "openpgp_key", "pfx", "password_file")

    def test_refused_before_building(self):
        import base64
        secrets = {
            "IDBANNER_SECRET_OPENPGP_KEY": Path(options.openpgp_key).read_text(),
            "IDBANNER_SECRET_AUTHENTICODE_PFX_BASE64":
                base64.b64encode(Path(options.pfx).read_bytes()).decode(),
            "IDBANNER_SECRET_AUTHENTICODE_PASSWORD": Path(options.password_file).read_text(),
        }
        cases = [({k: v for k, v in secrets.items() if k != missing}, f"v{options.version}",
                  missing) for missing in secrets]
        cases.append((secrets, "v9.9.9", "is not v"))
        for env, tag, named in cases:
            with self.subTest(tag=tag, named=named):
                with tempfile.TemporaryDirectory() as scratch:
                    out = Path(scratch) / "out"
                    one_line_refusal(self, [options.tag_release, tag, str(out),
                                            str(Path(scratch) / "list")], env, out, named)


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
