#!/usr/bin/env python3
"""The RPM repository that packaging/rpm-repository makes, through dnf
itself, served over HTTP on 127.0.0.1.

    python3 tests/rpm_repository_test.py --rpm build/linux-musl/idbanner-VERSION-1.x86_64.rpm -v

The .rpm given is a build's, unsigned.  Each case makes its own throwaway
keys and repositories.  A client is dnf with an install root, configuration
and repository directory of its own, so the host's dnf and rpm state are
never read or changed.  README's "With dnf" commands run as written, with
the root's paths and the server's address.

libdnf, importing a key, makes /run/user/UID, where gpg and Wine would
then leave sockets.  So as root each client command runs in a mount
namespace with a tmpfs over /run/user.  dnf runs as Debian ships it, with
--releasever given, as no release package names one.
"""

import atexit
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

import harness
import bumped
import readme
import web_server
from harness import GOLDEN, Group, SOURCE_DIR, check, options

SCRIPT = SOURCE_DIR / "packaging" / "rpm-repository"
KEYRING = "idbanner-archive-keyring.asc"
# What a dnf run may take: metadata and a package from 127.0.0.1.
DNF_TIMEOUT = 120


def add_options(parser):
    parser.add_argument("--rpm", help="a build's .rpm, unsigned")


# The run's scratch, gone at its end, a TERM's too.
SCRATCH = Path(tempfile.mkdtemp(prefix="idbanner-rpm-repository."))
atexit.register(shutil.rmtree, SCRATCH, ignore_errors=True)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))


def readme_dnf_commands():
    """The commands of README.md's "With dnf", in its order: each line of
    its shell blocks that is not a comment."""
    return [line for block in readme.blocks("With dnf") for line in block.splitlines()
            if line and not line.startswith("#")]


def readme_command(starting):
    found = [line for line in readme_dnf_commands() if line.startswith(starting)]
    if len(found) != 1:
        raise AssertionError(f"README.md's \"With dnf\" has {len(found)} commands "
                             f"beginning {starting!r}")
    return found[0]


class Bumped:
    """The next two versions' .rpm files, built once, in a scratch clone."""
    clone = None
    rpms = []

    @classmethod
    def get(cls, count=2):
        """The first count of them."""
        if cls.clone is None:
            cls.clone = bumped.Bumped(SCRATCH / "bumped", "linux-musl")
        while len(cls.rpms) < count:
            new = cls.clone.next()
            built = list(cls.clone.build.glob(f"idbanner-{new}-*.rpm"))
            if len(built) != 1:
                raise AssertionError(f"cpack made {built} for {new}")
            cls.rpms.append(SCRATCH / built[0].name)
            shutil.copyfile(built[0], cls.rpms[-1])
        return cls.rpms[:count]


class Server(web_server.Server):
    """tests/web_server.py serving www/: a tree is published at an address
    by publish()."""

    def __init__(self, scratch):
        self.www = scratch / "www"
        self.www.mkdir()
        super().__init__(self.www)

    def publish(self, tree, name):
        """tree served whole at URL/name (the one there before replaced)."""
        link = self.www / name
        new = self.www / f".{name}.new"
        new.symlink_to(tree.resolve())
        os.replace(new, link)
        return f"{self.url}/{name}"


class Keys:
    """Throwaway OpenPGP keys, with a passphrase, in a GNUPGHOME of the
    case's own, whose agent is stopped at the end and its socket directory
    removed (one in /run/user/UID/gnupg outlives the GNUPGHOME)."""

    def __init__(self, scratch):
        self.home = scratch / "gnupg"
        self.home.mkdir(mode=0o700)
        self.passphrase = scratch / "passphrase"
        self.passphrase.write_text("throwaway passphrase\n")
        self.environment = {**os.environ, "GNUPGHOME": str(self.home)}

    def gpg(self, *arguments):
        return subprocess.run(["gpg", "--batch", *arguments], env=self.environment,
                              capture_output=True, check=True).stdout

    def make(self, name):
        self.gpg("--pinentry-mode", "loopback", "--passphrase-file", str(self.passphrase),
                 "--quick-gen-key", f"{name} <{name}@idbanner.test>", "ed25519", "sign", "never")
        listing = self.gpg("--with-colons", "--list-secret-keys", f"{name}@idbanner.test")
        return re.search(rb"^fpr:+([0-9A-F]+):", listing, re.M).group(1).decode()

    def public(self, *fingerprints):
        return self.gpg("--armor", "--export", *fingerprints)

    def stop(self):
        subprocess.run(["gpgconf", "--kill", "all"], env=self.environment, check=False)
        subprocess.run(["gpgconf", "--remove-socketdir"], env=self.environment, check=False,
                       capture_output=True)


def repository(keys, out, url, rpms, fingerprints, previous=None, keyring=None):
    """packaging/rpm-repository run into out, with copies of rpms (the
    script signs them in place); keyring, the keys that the address's
    idbanner-archive-keyring.asc serves (what the release's APT side
    writes)."""
    out.mkdir()
    copies = []
    for rpm in rpms:
        (out.parent / f"{out.name}.in").mkdir(exist_ok=True)
        copies.append(out.parent / f"{out.name}.in" / rpm.name)
        shutil.copyfile(rpm, copies[-1])
    command = [str(SCRIPT), "--out", str(out), "--url", url, "--revision", "1700000000",
               "--passphrase-file", str(keys.passphrase)]
    command += [f"--key={fingerprint}" for fingerprint in fingerprints]
    if previous:
        command += ["--previous", previous]
    result = subprocess.run(command + [str(path) for path in copies], env=keys.environment,
                            capture_output=True, text=True, timeout=DNF_TIMEOUT, check=False)
    (out / KEYRING).write_bytes(keys.public(*(keyring or fingerprints)))
    return result


def made(test, result):
    test.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class Client:
    """dnf with an install root, configuration and repository directory
    of its own."""

    def __init__(self, scratch, url):
        self.scratch = scratch
        self.url = url
        self.root = scratch / "root"
        self.repos = scratch / "yum.repos.d"
        self.repos.mkdir()
        self.config = scratch / "dnf.conf"
        # No repository skipped where it fails, which would pass for an
        # upgrade with nothing to do; no plugin of the host's.
        self.config.write_text("[main]\ngpgcheck=True\nskip_if_unavailable=False\n"
                               "plugins=False\ninstall_weak_deps=False\n")

    def translate(self, command):
        """A README command for this client: the host's paths the root's,
        the address the server's, dnf and rpm pointed at the root."""
        command = command.replace("sudo ", "").replace("URL", self.url)
        command = command.replace("KEYID", getattr(self, "keyid", "KEYID"))
        command = command.replace("/etc/yum.repos.d/", f"{self.repos}/")
        command = re.sub(r"\bdnf ", f"dnf -y --installroot={self.root} --config={self.config} "
                         f"--setopt=reposdir={self.repos} --releasever=1 --nodocs --refresh ",
                         command)
        return re.sub(r"\brpm ", f"rpm --root={self.root} ", command)

    def run(self, command):
        """A README command run; its result.  As root where /run/user
        exists, in a mount namespace of its own with a tmpfs over /run/user
        (see the opening comment)."""
        script = self.translate(command)
        if os.geteuid() == 0 and os.path.isdir("/run/user"):
            argv = ["unshare", "--mount", "--propagation", "private", "/bin/bash", "-euo",
                    "pipefail", "-c", 'mount -t tmpfs tmpfs /run/user; eval "$1"', "client",
                    script]
        else:
            argv = ["bash", "-euo", "pipefail", "-c", script]
        return subprocess.run(argv, capture_output=True, text=True, timeout=DNF_TIMEOUT,
                              check=False)

    def must(self, test, command):
        result = self.run(command)
        test.assertEqual(result.returncode, 0, f"{command}:\n{result.stdout}{result.stderr}")
        return result.stdout

    def installed(self):
        """The idbanner version installed, or None."""
        result = subprocess.run(["rpm", f"--root={self.root}", "--query", "--queryformat",
                                 "%{VERSION}", "idbanner"], capture_output=True, text=True,
                                check=False)
        return result.stdout if result.returncode == 0 else None

    def signature(self):
        """The installed package's OpenPGP signature, as rpm shows it (a
        header signature: rpm keeps an RSA key's and any other's apart)."""
        return check(["rpm", f"--root={self.root}", "--query", "--queryformat",
                      "%|DSAHEADER?{%{DSAHEADER:pgpsig}}:{%{RSAHEADER:pgpsig}}|", "idbanner"])

    def set_up(self, test):
        """README's .repo download and install."""
        self.must(test, readme_command("sudo curl"))
        self.must(test, readme_command("sudo dnf install"))

    def banner(self, test):
        test.assertEqual(check([str(self.root / "usr" / "bin" / "idbanner")]).encode(), GOLDEN)


def fingerprint(key):
    """A key's fingerprint as dnf and gpg show it: in groups of four."""
    return " ".join(key[at:at + 4] for at in range(0, len(key), 4))


def version_of(rpm):
    return check(["rpm", "--query", "--package", "--queryformat", "%{VERSION}", str(rpm)])


class Case(Group):
    """What every case shares: a scratch, keys, a server."""

    needs = ("rpm",)

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(dir=SCRATCH))
        self.keys = Keys(self.scratch)
        self.addCleanup(self.keys.stop)
        self.server = Server(self.scratch)
        self.addCleanup(self.server.stop)
        self.first = Path(options.rpm)

    def make(self, name, rpms, fingerprints, **kwargs):
        """A repository made and published at the address "live"; the tree."""
        out = self.scratch / name
        made(self, repository(self.keys, out, f"{self.server.url}/live", rpms, fingerprints,
                              **kwargs))
        self.server.publish(out, "live")
        return out

    def client(self, name="client"):
        """A client of the address "live"."""
        (self.scratch / name).mkdir()
        return Client(self.scratch / name, f"{self.server.url}/live")


class Install(Case):
    """README's install gives the signed package and its banner, and README's
    removal takes the package, the .repo and the key."""

    def test_install_runs_the_banner_and_readme_removes_it_all(self):
        key = self.keys.make("release")
        self.make("first", [self.first], [key])
        client = self.client()
        client.set_up(self)
        self.assertEqual(client.installed(), version_of(self.first))
        client.banner(self)
        self.assertIn(key[-16:].lower(), client.signature())
        client.keyid = key[-8:].lower()
        for command in readme_dnf_commands():
            if re.match(r"sudo (dnf (remove|erase)|rm |rpm -e)", command):
                client.must(self, command)
        self.assertIsNone(client.installed())
        self.assertFalse((client.root / "usr" / "bin" / "idbanner").exists())
        self.assertEqual(list(client.repos.iterdir()), [])
        keys = subprocess.run(["rpm", f"--root={client.root}", "--query", "gpg-pubkey"],
                              capture_output=True, text=True, check=False)
        self.assertNotEqual(keys.returncode, 0, keys.stdout)


class Upgrade(Case):
    """A repository of the next version that carries the first brings it with
    dnf upgrade, and dnf downgrade goes back."""

    def test_upgrade_brings_the_next_version_and_downgrade_goes_back(self):
        key = self.keys.make("release")
        second, = Bumped.get(1)
        previous = self.server.publish(self.make("first", [self.first], [key]), "previous")
        client = self.client()
        client.set_up(self)
        out = self.make("second", [second], [key], previous=previous)
        self.assertEqual(sorted(path.name for path in (out / "rpm" / "packages").iterdir()),
                         sorted([self.first.name, second.name]))
        client.must(self, readme_command("sudo dnf upgrade"))
        self.assertEqual(client.installed(), version_of(second))
        client.banner(self)
        client.must(self, readme_command("sudo dnf downgrade"))
        self.assertEqual(client.installed(), version_of(self.first))
        client.banner(self)


def sign_repomd(keys, tree, fingerprint):
    """The tree's repomd.xml.asc made again, by that key alone."""
    asc = tree / "rpm" / "repodata" / "repomd.xml.asc"
    asc.unlink()
    keys.gpg("--pinentry-mode", "loopback", "--passphrase-file", str(keys.passphrase),
             "--local-user", fingerprint, "--armor", "--detach-sign", "--output", str(asc),
             str(asc.with_suffix("")))


def flip_a_byte(path):
    data = bytearray(path.read_bytes())
    at = data.index(b"<revision>") + len(b"<revision>")
    data[at] = ord("2") if data[at] != ord("2") else ord("3")
    path.write_bytes(bytes(data))


class Refused(Case):
    """A package signed by another key, or a repomd.xml with a byte changed,
    installs nothing."""

    def test_a_stranger_package_or_a_changed_repomd_installs_nothing(self):
        key = self.keys.make("release")
        stranger = self.keys.make("stranger")

        def stranger_package(out):
            # The packages signed by the stranger, the metadata by the key.
            sign_repomd(self.keys, out, key)
            (out / KEYRING).write_bytes(self.keys.public(key))

        def changed_repomd(out):
            flip_a_byte(out / "rpm" / "repodata" / "repomd.xml")

        # Each with dnf's words for why.
        cases = [("stranger-package", [stranger], stranger_package, "GPG check FAILED"),
                 ("changed-repomd", [key], changed_repomd,
                  "repomd.xml GPG signature verification error")]
        for name, fingerprints, spoil, reason in cases:
            with self.subTest(name):
                out = self.make(name, [self.first], fingerprints)
                spoil(out)
                client = self.client(f"{name}-client")
                client.must(self, readme_command("sudo curl"))
                result = client.run(readme_command("sudo dnf install"))
                self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn(reason, result.stderr)
                self.assertIsNone(client.installed())
                self.assertFalse((client.root / "usr" / "bin" / "idbanner").exists())


class Previous(Case):
    """A previous repository that does not verify fails the script, which
    names it."""

    def test_a_previous_repository_that_does_not_verify_fails_the_script(self):
        key = self.keys.make("release")
        stranger = self.keys.make("stranger")

        def signed_by_stranger(tree):
            sign_repomd(self.keys, tree, stranger)
            return "repomd.xml"

        def changed_primary(tree):
            primary = next((tree / "rpm" / "repodata").glob("*-primary.xml.gz"))
            primary.write_bytes(primary.read_bytes() + b"\0")
            return "primary.xml.gz"

        def changed_package(tree):
            package = next((tree / "rpm" / "packages").iterdir())
            data = bytearray(package.read_bytes())
            data[-1] ^= 1
            package.write_bytes(bytes(data))
            return package.name

        for spoil in (signed_by_stranger, changed_primary, changed_package):
            with self.subTest(spoil.__name__):
                tree = self.scratch / f"previous-{spoil.__name__}"
                made(self, repository(self.keys, tree, "https://unused.test", [self.first],
                                      [key]))
                named = spoil(tree)
                previous = self.server.publish(tree, spoil.__name__)
                out = self.scratch / f"next-{spoil.__name__}"
                result = repository(self.keys, out, "https://unused.test", Bumped.get(1),
                                    [key], previous=previous)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(named, result.stderr)
                self.assertFalse((out / "rpm" / "repodata").exists())


class Rotation(Case):
    """A client set up from a repository of the old key alone follows one
    signed by both keys, then one by the new key alone.  dnf shows the new
    key's fingerprint as it imports it."""

    def test_a_client_follows_the_old_key_then_both_then_the_new(self):
        old = self.keys.make("old")
        new = self.keys.make("new")
        second, third = Bumped.get()
        both = [old, new]
        client = self.client()
        previous = self.server.publish(self.make("first", [self.first], [old]), "previous")
        client.set_up(self)
        steps = [("second", second, both), ("third", third, [new])]
        for name, rpm, fingerprints in steps:
            with self.subTest(name):
                out = self.make(name, [rpm], fingerprints, previous=previous, keyring=both)
                previous = self.server.publish(out, f"previous-{name}")
                result = client.run(readme_command("sudo dnf upgrade"))
                said = result.stdout + result.stderr
                self.assertEqual(result.returncode, 0, said)
                self.assertEqual(client.installed(), version_of(rpm))
                client.banner(self)
                self.assertIn(new[-16:].lower(), client.signature())
                # The new key's fingerprint, as dnf shows it when it asks
                # to import the key: with the first package that it signs.
                if name == "second":
                    self.assertIn(f"Fingerprint: {fingerprint(new)}", said)


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
