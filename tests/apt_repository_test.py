#!/usr/bin/env python3
"""The release's APT repository, through the real apt and a real server.

    python3 tests/apt_repository_test.py --apt-repository packaging/apt-repository \\
        --deb idbanner_VERSION_ARCH.deb... [--release-dir OUT --keyring PUBLIC.gpg] -v

Each repository is made here from the given .debs and throwaway keys, and
served on a free port of 127.0.0.1.  A client is apt and dpkg in a scratch
root.  APT_CONFIG keeps the host's apt.conf unread.  dpkg has its own
database, a copy of the host's status so that libc6 counts as installed.
Each client command runs in a mount namespace where the root's
/usr/share/keyrings stands over the host's, as Signed-By names it.  So
every group but Published needs root.
"""

import gzip
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import harness
import bumped
import readme
import web_server
from harness import GOLDEN, Group, check, options



def add_options(parser):
    parser.add_argument("--apt-repository", help="packaging/apt-repository")
    parser.add_argument("--deb", action="append", default=[], help="a .deb of the release")
    parser.add_argument("--release-dir", help="what packaging/release made, for Published")
    parser.add_argument("--keyring", help="the release's public OpenPGP key, for Published")


def readme_command(heading):
    """The first line of the shell block after the heading in README."""
    return readme.blocks(heading)[0].splitlines()[0]


class Scratch:
    """What the groups share, made at most once and removed at the end."""
    directory = None
    keys = {}
    bumped = None
    clone = None
    seconds = {}

    @classmethod
    def path(cls):
        if cls.directory is None:
            cls.directory = tempfile.TemporaryDirectory()
        return Path(cls.directory.name)

    @classmethod
    def cleanup(cls):
        if cls.directory is not None:
            if cls.keys:
                # The agent stopped, and its socket directory in
                # /run/user/UID/gnupg, where there is one, removed.
                subprocess.run(["gpgconf", "--kill", "all"], env=gnupg_env(), check=False,
                               capture_output=True)
                subprocess.run(["gpgconf", "--remove-socketdir"], env=gnupg_env(), check=False,
                               capture_output=True)
            cls.directory.cleanup()
            cls.directory = None


def gnupg_env():
    return {**os.environ, "GNUPGHOME": str(Scratch.path() / "gnupg")}


def key(name):
    """The fingerprint of a throwaway secret key, made once."""
    if name not in Scratch.keys:
        home = Scratch.path() / "gnupg"
        home.mkdir(mode=0o700, exist_ok=True)
        check(["gpg", "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", "",
               "--quick-gen-key", f"idbanner {name} <{name}@idbanner.test>", "ed25519", "sign",
               "never"], env=gnupg_env())
        listed = check(["gpg", "--batch", "--with-colons", "--list-secret-keys",
                        f"{name}@idbanner.test"], env=gnupg_env())
        Scratch.keys[name] = re.search(r"^fpr:+([0-9A-F]+):", listed, re.MULTILINE).group(1)
    return Scratch.keys[name]


def bumped_debs(count=1):
    """The .debs of this tree's next count versions, each a list, each
    version built once in a scratch clone, bumped again for the next."""
    if Scratch.bumped is None:
        Scratch.bumped = []
        Scratch.clone = bumped.Bumped(Scratch.path() / "bumped", "debian")
    while len(Scratch.bumped) < count:
        started = time.monotonic()
        new = Scratch.clone.next()
        kept = Scratch.path() / f"bumped-{new}"
        kept.mkdir()
        Scratch.bumped.append([Path(shutil.copy(deb, kept))
                               for deb in sorted(Scratch.clone.build.glob(f"idbanner_{new}_*.deb"))])
        Scratch.seconds[f"bumped build {new}"] = time.monotonic() - started
    return Scratch.bumped[:count]


def version_of(deb):
    return check(["dpkg-deb", "--field", str(deb), "Version"]).strip()


def make_repository(out, url, keys, debs, previous=None):
    """packaging/apt-repository's repository in out, and its keyring package
    in out.parent / "keyring"; the keyring package's path."""
    command = [options.apt_repository, "--out", str(out), "--url", url, "--date", "1797379200",
               "--keyring-package-dir", str(out.parent / f"{out.name}-keyring")]
    for name in keys:
        command += ["--key", key(name)]
    if previous:
        command += ["--previous", previous]
    check(command + [str(deb) for deb in debs], env=gnupg_env())
    return next((out.parent / f"{out.name}-keyring").glob("*.deb"))


class Server(web_server.Server):
    """tests/web_server.py serving site, stopped at the case's end."""

    def __init__(self, test, site, host="127.0.0.1"):
        self.site = site
        site.mkdir(parents=True, exist_ok=True)
        super().__init__(site, host)
        test.addCleanup(self.stop)

    def publish(self, repository):
        """The site becomes a copy of repository, as a release publishes it."""
        for entry in self.site.iterdir():
            shutil.rmtree(entry) if entry.is_dir() else entry.unlink()
        shutil.copytree(repository, self.site, dirs_exist_ok=True)


class Client:
    """apt and dpkg in a scratch root: see the opening comment."""

    def __init__(self, test):
        directory = tempfile.TemporaryDirectory()
        test.addCleanup(directory.cleanup)
        self.home = Path(directory.name)
        self.root = root = self.home / "root"
        for path in ("etc/apt/apt.conf.d", "etc/apt/sources.list.d", "etc/apt/preferences.d",
                     "etc/apt/trusted.gpg.d", "var/lib/dpkg/info", "var/lib/dpkg/updates",
                     "var/lib/dpkg/triggers", "var/lib/apt/lists/partial",
                     "var/cache/apt/archives/partial", "var/log/apt", "usr/share/keyrings"):
            (root / path).mkdir(parents=True)
        shutil.copy("/var/lib/dpkg/status", root / "var/lib/dpkg/status")
        (root / "var/lib/dpkg/available").write_text("")
        (self.home / "apt.conf").write_text(f"""\
Dir "{root}/";
Dir::State::status "{root}/var/lib/dpkg/status";
DPkg::Options {{ "--root={root}"; "--admindir={root}/var/lib/dpkg"; "--force-script-chrootless"; }};
APT::Sandbox::User "root";
APT::Get::Assume-Yes "true";
APT::Get::allow-downgrades "true";
""")
        bin_dir = self.home / "bin"
        bin_dir.mkdir()
        (bin_dir / "sudo").write_text('#!/bin/sh\nexec "$@"\n')
        (bin_dir / "sudo").chmod(0o755)
        self.downloads = self.home / "downloads"
        self.downloads.mkdir()
        # Assume-Yes and allow-downgrades: a user's yes at apt's prompts.
        self.env = {**os.environ, "APT_CONFIG": str(self.home / "apt.conf"),
                    "PATH": f"{bin_dir}:{os.environ['PATH']}",
                    "DEBIAN_FRONTEND": "noninteractive"}

    def run(self, command):
        """command, in bash in the downloads folder, in the namespace."""
        return subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "/bin/bash", "-euo", "pipefail",
             "-c", 'mkdir -p "$1/usr/share/keyrings"; mount --bind "$1/usr/share/keyrings" /usr/share/keyrings; cd "$2"; eval "$3"',
             "client", str(self.root), str(self.downloads), command],
            env=self.env, capture_output=True, text=True, timeout=300, check=False)

    def must(self, test, command):
        result = self.run(command)
        test.assertEqual(result.returncode, 0, f"{command}:\n{result.stdout[-3000:]}"
                                               f"{result.stderr[-3000:]}")
        return result

    def installed(self, package="idbanner"):
        """The version of package installed in the root, or None."""
        result = subprocess.run(["dpkg-query", f"--admindir={self.root}/var/lib/dpkg", "-W",
                                 "-f", "${db:Status-Status} ${Version}", package],
                                capture_output=True, text=True, check=False)
        status, _, version = result.stdout.partition(" ")
        return version if result.returncode == 0 and status == "installed" else None

    def banner(self, test):
        result = subprocess.run([str(self.root / "usr/bin/idbanner")], capture_output=True,
                                timeout=harness.TIMEOUT, check=False)
        test.assertEqual((result.returncode, result.stdout), (0, GOLDEN))

    def readme_install(self, test, keyring_deb, version):
        """The keyring package downloaded beside the release's sums, checked
        and installed, then idbanner: README's commands as written."""
        shutil.copy(keyring_deb, self.downloads)
        (self.downloads / "SHA256SUMS").write_text(
            f"{hashlib.sha256(keyring_deb.read_bytes()).hexdigest()}  {keyring_deb.name}\n")
        check(["gpg", "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", "",
               "--armor", "--detach-sign", "--local-user", key("old"), "--output",
               str(self.downloads / "SHA256SUMS.asc"), str(self.downloads / "SHA256SUMS")],
              env=gnupg_env())
        (self.downloads / "idbanner-signing-key.asc").write_bytes(
            check_bytes(["gpg", "--batch", "--armor", "--export", key("old")]))
        # The block whole, as its commands are joined into one.
        self.must(test, readme.blocks("Checking a download")[0])
        self.must(test, readme_command("Adding the repository").replace("VERSION", version))


def check_bytes(command):
    return subprocess.run(command, env=gnupg_env(), capture_output=True, check=True).stdout


class AptGroup(Group):
    needs = ("apt_repository", "deb")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if os.geteuid() != 0:
            raise unittest.SkipTest("needs root, for a mount namespace")
        for tool, package in (("apt-ftparchive", "apt-utils"), ("unshare", "util-linux")):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(f"no {tool} ({package})")

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(dir=Scratch.path()))
        self.debs = [Path(deb) for deb in options.deb]
        self.version = version_of(self.debs[0])

    def served(self, keys=("old",), debs=None, name="first", previous=None):
        """A server and the repository it serves, made for its address."""
        server = Server(self, self.scratch / f"{name}-site")
        keyring = make_repository(self.scratch / name, server.url, keys, debs or self.debs,
                                  previous)
        server.publish(self.scratch / name)
        return server, keyring


class Install(AptGroup):
    """README's commands, as written, install the package and remove it."""

    def test_readme_commands_install_run_and_remove(self):
        server, keyring = self.served()
        client = Client(self)
        client.readme_install(self, keyring, self.version)
        self.assertEqual(client.installed(), self.version)
        self.assertEqual(client.installed("idbanner-archive-keyring"), self.version)
        client.banner(self)
        client.must(self, readme_command("Removal"))
        self.assertEqual((client.installed(), client.installed("idbanner-archive-keyring")),
                         (None, None))
        for left in ("etc/apt/sources.list.d/idbanner.sources", "etc/apt/preferences.d/idbanner",
                     "usr/share/keyrings/idbanner-archive-keyring.pgp"):
            self.assertFalse((client.root / left).exists(), left)
        client.must(self, "apt-get update")


class Upgrade(AptGroup):
    """apt upgrade brings the next version, and an install goes back."""

    def test_upgrade_brings_the_next_version_and_install_goes_back(self):
        server, keyring = self.served()
        client = Client(self)
        client.readme_install(self, keyring, self.version)
        previous = self.scratch / "previous-site"
        shutil.copytree(server.site, previous)
        old_server = Server(self, previous)
        bumped, = bumped_debs()
        new = version_of(bumped[0])
        make_repository(self.scratch / "second", server.url, ["old"], bumped, old_server.url)
        server.publish(self.scratch / "second")
        client.must(self, readme_command("Updates"))
        self.assertEqual((client.installed(), client.installed("idbanner-archive-keyring")),
                         (new, new))
        client.banner(self)
        client.must(self, readme_command("Back one version").replace("OLD", self.version))
        self.assertEqual(client.installed(), self.version)
        client.banner(self)


class Tampering(AptGroup):
    """apt installs no package whose hash is wrong."""

    def test_a_package_changed_by_one_byte_is_not_installed(self):
        server, keyring = self.served()
        [deb] = server.site.glob("apt/pool/main/i/idbanner/idbanner_*_amd64.deb")
        data = bytearray(deb.read_bytes())
        data[len(data) // 2] ^= 0x01
        deb.write_bytes(bytes(data))
        client = Client(self)
        result = client.run(readme_command("Adding the repository").replace("VERSION",
                                                                             self.version)
                            .replace("./", f"{keyring.parent}/", 1))
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("Hash Sum mismatch", result.stdout + result.stderr)
        self.assertIsNone(client.installed())


class Signatures(AptGroup):
    """apt takes no index signed by another key, or unsigned."""

    def test_an_index_signed_by_another_key_or_unsigned_is_refused(self):
        def other_key(release):
            for name, mode in (("InRelease", "--clearsign"), ("Release.gpg", "--detach-sign")):
                check(["gpg", "--batch", "--quiet", "--yes", "--pinentry-mode", "loopback",
                       "--passphrase", "", "--local-user", key("stranger"), "--armor", mode,
                       "--output", str(release.parent / name), str(release)], env=gnupg_env())

        def unsigned(release):
            (release.parent / "InRelease").unlink()
            (release.parent / "Release.gpg").unlink()

        for name, spoil in (("another key", other_key), ("unsigned", unsigned)):
            with self.subTest(name):
                server, keyring = self.served(name=name.replace(" ", "-"))
                spoil(server.site / "apt/dists/stable/Release")
                client = Client(self)
                client.must(self, f"dpkg --root={client.root} --admindir={client.root}/var/lib/dpkg"
                                  f" --force-script-chrootless -i {keyring}")
                result = client.run("apt-get update")
                self.assertNotEqual(result.returncode, 0, result.stdout)
                result = client.run("apt-get install idbanner")
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIsNone(client.installed())


class Pinning(AptGroup):
    """The repository replaces no package of another origin."""

    def hello(self, version, out):
        """A tiny package named hello, which another origin has too."""
        stage = self.scratch / f"hello-{version}"
        (stage / "DEBIAN").mkdir(parents=True)
        (stage / "DEBIAN/control").write_text(
            f"Package: hello\nVersion: {version}\nArchitecture: all\n"
            "Maintainer: nobody <nobody@idbanner.test>\nDescription: the same name\n")
        out.mkdir(parents=True, exist_ok=True)
        check(["dpkg-deb", "--root-owner-group", "--build", str(stage),
               str(out / f"hello_{version}_all.deb")])
        return out / f"hello_{version}_all.deb"

    def test_a_package_of_another_origin_is_never_replaced(self):
        # "Debian", on localhost: another origin than 127.0.0.1's.
        debian = Server(self, self.scratch / "debian", host="localhost")
        self.hello("0.1", debian.site / "pool")
        (debian.site / "dists/stable/main/binary-amd64").mkdir(parents=True)
        (debian.site / "dists/stable/main/binary-amd64/Packages").write_text(
            check(["apt-ftparchive", "packages", "pool"], cwd=debian.site))
        # Ours has hello too, at a higher version.
        server, keyring = self.served(debs=[*self.debs, self.hello(self.version,
                                                                   self.scratch / "ours")])
        client = Client(self)
        (client.root / "etc/apt/sources.list.d/debian.sources").write_text(
            f"Types: deb\nURIs: {debian.url}\nSuites: stable\nComponents: main\nTrusted: yes\n")
        client.must(self, f"dpkg --root={client.root} --admindir={client.root}/var/lib/dpkg"
                          f" --force-script-chrootless -i {keyring}")
        for command in ("apt-get update && apt-get install hello", "apt-get upgrade",
                        "apt-get install hello", "apt-get update && apt-get dist-upgrade"):
            with self.subTest(command):
                client.must(self, command)
                self.assertEqual(client.installed("hello"), "0.1")
        client.must(self, "apt-get install idbanner")
        self.assertEqual(client.installed(), self.version)


class Rotation(AptGroup):
    """A client follows a change of key with nothing done by hand.  At the
    end, a keyring package of the new key alone takes the old key off it."""

    def test_a_client_follows_a_new_key_with_nothing_done_by_hand(self):
        server, keyring = self.served()
        client = Client(self)
        client.readme_install(self, keyring, self.version)
        left_behind = Client(self)
        left_behind.readme_install(self, keyring, self.version)
        # A release signed by both keys, whose keyring package holds both,
        # then one by the new key alone, whose keyring package holds it
        # alone: after it, the old key is gone from the client.
        second, third = bumped_debs(2)
        for step, keys, debs in (("both", ("old", "new"), second),
                                 ("new-alone", ("new",), third)):
            with self.subTest(step):
                make_repository(self.scratch / step, server.url, keys, debs)
                server.publish(self.scratch / step)
                client.must(self, "apt-get update && apt-get upgrade")
                new = version_of(debs[0])
                self.assertEqual((client.installed(),
                                  client.installed("idbanner-archive-keyring")), (new, new))
                client.banner(self)
                keyring = client.root / "usr/share/keyrings/idbanner-archive-keyring.pgp"
                listed = check(["gpg", "--batch", "--show-keys", "--with-colons", str(keyring)])
                self.assertEqual(sorted(re.findall(r"^fpr:+([0-9A-F]+):", listed, re.MULTILINE)),
                                 sorted(key(name) for name in keys))
        # Without the transition's keyring, the new key alone is refused:
        # apt keeps the lists it had, and the version it had.  It names the
        # key it lacks by its long ID (gpgv's NO_PUBKEY) or by the
        # fingerprint that ends in it (sqv's, from Debian 13 on).
        result = left_behind.run("apt-get update && apt-get upgrade")
        said = result.stdout + result.stderr
        self.assertIn("The repository is not updated", said)
        self.assertIn(key("new")[-16:], said)
        self.assertEqual(left_behind.installed(), self.version)


class Previous(AptGroup):
    """The previous release's packages are taken only as their signed index
    says."""

    def test_the_previous_packages_are_taken_only_as_signed(self):
        def other_key(site):
            check(["gpg", "--batch", "--quiet", "--yes", "--pinentry-mode", "loopback",
                   "--passphrase", "", "--local-user", key("stranger"), "--clearsign",
                   "--output", str(site / "apt/dists/stable/InRelease"),
                   str(site / "apt/dists/stable/Release")], env=gnupg_env())

        # One package, or one architecture's index, of however many there are.
        def changed_package(site):
            deb = sorted(site.glob("apt/pool/main/i/idbanner/*.deb"))[0]
            deb.write_bytes(deb.read_bytes() + b"\0")

        def changed_index(site):
            index = sorted(site.glob("apt/dists/stable/main/binary-*/Packages"))[0]
            index.write_text(index.read_text() + "\n")

        server, _ = self.served()
        bumped, = bumped_debs()
        with self.subTest("taken"):
            make_repository(self.scratch / "taken", "http://127.0.0.1:9", ["old"], bumped,
                            server.url)
            self.assertEqual(
                sorted(p.name for p in (self.scratch / "taken/apt/pool").rglob("*.deb")),
                sorted([*(d.name for d in self.debs), *(d.name for d in bumped),
                        f"idbanner-archive-keyring_{self.version}_all.deb",
                        f"idbanner-archive-keyring_{version_of(bumped[0])}_all.deb"]))
        # The first release after a change of key: the previous one is
        # signed by the old key too, which is no longer in force.
        with self.subTest("signed by a key no longer in force too"):
            rotated, _ = self.served(keys=("old", "new"), name="rotated")
            make_repository(self.scratch / "after-rotation", "http://127.0.0.1:9", ["new"],
                            bumped, rotated.url)
            self.assertTrue(list((self.scratch / "after-rotation/apt/pool").rglob(
                self.debs[0].name)))
        for name, spoil in (("another key", other_key), ("a changed package", changed_package),
                            ("a changed index", changed_index)):
            with self.subTest(name):
                bad = Server(self, self.scratch / f"bad-{name.replace(' ', '-')}")
                bad.publish(server.site)
                spoil(bad.site)
                out = self.scratch / f"refused-{name.replace(' ', '-')}"
                result = subprocess.run(
                    [options.apt_repository, "--out", str(out), "--url", "http://127.0.0.1:9",
                     "--date", "1797379200", "--key", key("old"), "--previous", bad.url,
                     "--keyring-package-dir", str(out) + "-keyring", *map(str, bumped)],
                    env=gnupg_env(), capture_output=True, text=True, check=False)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(bad.url, result.stderr)
                self.assertFalse(out.exists())


class Published(Group):
    """What packaging/release made: the repository of its .debs beside them,
    signed by its key, and the keyring package among the artifacts."""

    needs = ("release_dir", "keyring")

    def test_repository_and_keyring_package(self):
        out = Path(options.release_dir)
        repository = out / "repository"
        [keyring] = out.glob("idbanner-archive-keyring_*_all.deb")
        self.assertIn(f"  {keyring.name}\n", (out / "SHA256SUMS").read_text())
        check(["gpgv", "--keyring", options.keyring, str(repository / "apt/dists/stable/InRelease")])
        check(["gpgv", "--keyring", options.keyring,
               str(repository / "apt/dists/stable/Release.gpg"),
               str(repository / "apt/dists/stable/Release")])
        pool = {path.name: path.read_bytes() for path in (repository / "apt/pool").rglob("*.deb")}
        for deb in [*out.glob("*.deb")]:
            with self.subTest(deb.name):
                self.assertEqual(pool.get(deb.name), deb.read_bytes())
        for packages in (repository / "apt/dists/stable/main").glob("binary-*/Packages"):
            with self.subTest(packages.parent.name):
                self.assertEqual(gzip.decompress(packages.with_suffix(".gz").read_bytes()),
                                 packages.read_bytes())
        # lintian leaves temporary files of its own in TMPDIR: one of the test's.
        with tempfile.TemporaryDirectory() as lintian_tmp:
            check(["lintian", "--fail-on", "error,warning", str(keyring)],
                  env={**os.environ, "TMPDIR": lintian_tmp})
        sources = (repository / "idbanner.sources").read_text()
        self.assertIn("Signed-By: /usr/share/keyrings/idbanner-archive-keyring.pgp\n", sources)
        members = check(["dpkg-deb", "--contents", str(keyring)])
        for path in ("./usr/share/keyrings/idbanner-archive-keyring.pgp",
                     "./etc/apt/sources.list.d/idbanner.sources",
                     "./etc/apt/preferences.d/idbanner"):
            self.assertIn(path, members)


def tearDownModule():
    for what, seconds in Scratch.seconds.items():
        print(f"apt_repository_test: {what}: {seconds:.0f} s", file=sys.stderr)
    Scratch.cleanup()


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
