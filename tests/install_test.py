#!/usr/bin/env python3
"""Checks of what a build tree installs and packages, and of how the
project configures: run against a configured and built tree.

    python3 tests/install_test.py --build-dir build/default --cmake cmake \\
        --program build/default/idbanner --scratch-build SCRATCH [--cpack cpack] \\
        [--groff groff] [--readelf readelf --linkage static --libc glibc] [--native] -v
"""

import gzip
import hashlib
import os
import re
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import harness
import readme
from harness import (EXECUTABLE_MODE, FILE_MODE, GOLDEN, GOLDEN_CRLF, Group, SOURCE_DIR, check,
                     options)

sys.path.insert(0, str(SOURCE_DIR / "packaging"))
import artifacts  # noqa: E402 (packaging/artifacts.py)


def add_options(parser):
    parser.add_argument("--build-dir", help="the configured and built tree")
    parser.add_argument("--program", help="the program that the tree ships")
    parser.add_argument("--scratch-build", help="the scratch build tree that the install and "
                                                "package groups share (made if need be)")
    parser.add_argument("--host-default", action="store_true",
                        help="the tree is the host's default configuration, where the checks of "
                             "a plain configure run (once, not in every preset)")
    parser.add_argument("--cmake", help="cmake")
    parser.add_argument("--cpack", help="cpack, for Package")
    parser.add_argument("--generator", default="Ninja", help="for the builds of BuildType, DebugBuild")
    parser.add_argument("--configure-option", action="append", default=[],
                        help="an option of the build's own configure, for the scratch builds "
                             "(repeatable)")
    parser.add_argument("--license-dir",
                        help="where the build installs LICENSE, below the prefix (empty: nowhere; "
                             "not given: beside the README)")
    parser.add_argument("--manual-page", help="the manual page that the build made, for ManualPage")
    parser.add_argument("--groff", help="groff, for ManualPage")
    parser.add_argument("--rpm", help="rpm, for RpmPackage")
    parser.add_argument("--launcher", action="append", default=[],
                        help="a word of the command that runs the program, such as a CPU "
                             "emulator, in front of it (repeatable)")
    parser.add_argument("--readelf", help="readelf, for DebugBuild")
    parser.add_argument("--linkage", help="how the program is linked, for DebugBuild")
    parser.add_argument("--libc", help="the C library, for DebugBuild")
    parser.add_argument("--machine", help="the ELF machine number of its CPU, for DebugBuild")
    parser.add_argument("--loader", help="its CPU's dynamic loader of glibc, for DebugBuild")
    parser.add_argument("--rpm-architecture", help="RPM's name of its CPU, for RpmPackage")
    parser.add_argument("--version", help="the project's version, for RpmPackage")
    parser.add_argument("--publisher", help="the publisher, for RpmPackage")
    parser.add_argument("--packager", help="the publisher's contact as the packages carry it "
                                           "(Name <address>), for RpmPackage")
    parser.add_argument("--homepage", help="the project's page that the build was given, if any")
    parser.add_argument("--native", action="store_true",
                        help="the program runs on this host (installed, it is run)")


def tree(top):
    """Every file and directory below top, as relative paths (directories with /)."""
    found = set()
    for directory, subdirectories, files in os.walk(top):
        relative = Path(directory).relative_to(top)
        found.update(f"{relative / name}/" for name in subdirectories)
        found.update(str(relative / name) for name in files)
    return found


# A named tool in the cache: its name, its package and its path.
NAMED_TOOL = re.compile(r"(?m)^//The (\w+) program, from (\S+) \(cmake/toolchains/tools\.cmake\)\n"
                        r"CMAKE_\1:FILEPATH=(.*)$")


def named_tools(cache):
    """The named tools of a cache: {tool: (package, path)}."""
    return {tool: (package, path) for tool, package, path in NAMED_TOOL.findall(cache)}


class ScratchGroup(Group):
    def scratch(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        return Path(directory.name)


class ScratchBuild(ScratchGroup):
    """A group that installs and packages from a scratch build tree
    (--scratch-build), configured as the tree under test and holding the
    same program byte for byte, so that no test touches that tree's install
    manifest or packages.  The groups share it: the first configures and
    builds it, the others find it up to date."""

    needs = ("build_dir", "cmake", "program", "scratch_build")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.build = Path(options.scratch_build)
        # Each tool that the build names is given in the cache as another
        # program (true), which the build must replace: NamedTools reads
        # the cache for it.
        named = named_tools((Path(options.build_dir) / "CMakeCache.txt").read_text())
        given = [f"-DCMAKE_{tool}={shutil.which('true')}" for tool in named]
        check([options.cmake, "-S", str(SOURCE_DIR), "-B", str(cls.build), "-G", options.generator,
               *options.configure_option, "-DBUILD_TESTING=OFF", *given])
        check([options.cmake, "--build", str(cls.build)])
        shipped = Path(options.program)
        if (cls.build / shipped.name).read_bytes() != shipped.read_bytes():
            raise AssertionError(f"{cls.build / shipped.name} differs from {shipped}")


def snapshot(top):
    """Every path below top with what it is: a file's bytes, a directory, a link."""
    found = {}
    for directory, subdirectories, files in os.walk(top):
        for name in subdirectories + files:
            path = Path(directory, name)
            relative = str(path.relative_to(top))
            if path.is_symlink():
                found[relative] = ("link", os.readlink(path))
            elif path.is_dir():
                found[relative] = ("directory",)
            else:
                found[relative] = ("file", path.read_bytes())
    return found


# The user's own files and directories, which an install must leave as they are.
USERS_OWN = ["bin/othertool", "lib/libother.so", "share/man/man1/other.1",
             "share/doc/other/README", "share/doc/empty/"]

WINDOWS = os.name == "nt"


def files_below(top):
    """Every file below top, as paths (tree()'s, without the directories)."""
    return {Path(top) / name for name in tree(top) if not name.endswith("/")}


class InstallTree(ScratchBuild):
    """`cmake --install` puts the program and its documents where the README
    says, with fixed modes whatever the umask, into any prefix and below
    DESTDIR, beside the user's own files."""

    def prefix_with_users_own(self, name):
        prefix = self.scratch() / name
        for relative in USERS_OWN:
            path = prefix / relative
            if relative.endswith("/"):
                path.mkdir(parents=True)
            else:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text("the user's own\n")
        return prefix

    def install(self, prefix, **kwargs):
        """The files that an install into prefix (below DESTDIR) added."""
        if not WINDOWS:
            kwargs["umask"] = 0o077
        destination = Path(kwargs.get("env", {}).get("DESTDIR", "")) / \
            prefix.relative_to(prefix.anchor) if "env" in kwargs else prefix
        before = files_below(destination)
        check([options.cmake, "--install", str(self.build), "--prefix", str(prefix)], **kwargs)
        return files_below(destination) - before

    def documented(self, destination):
        """The files that the README says an install puts in place."""
        program = destination / "bin" / Path(options.program).name
        if WINDOWS or Path(options.program).suffix == ".exe":
            docs = destination
            files = {program}
        else:
            docs = destination / "share" / "doc" / "idbanner"
            files = {program, destination / "share" / "man" / "man1" / "idbanner.1.gz"}
        files.add(docs / "README.md")
        if options.license_dir is None:
            files.add(docs / "LICENSE")
        elif options.license_dir:
            files.add(destination / options.license_dir / "LICENSE")
        return files

    def assert_installed(self, destination, installed, before=None):
        documented = self.documented(destination)
        self.assertLessEqual(documented, installed)
        # A package format adds files of its own (the .deb's), all in place.
        self.assertTrue(all(path.is_file() for path in installed), installed)
        for copy in documented:
            if copy.name in ("README.md", "LICENSE"):
                self.assertEqual(copy.read_bytes(), (SOURCE_DIR / copy.name).read_bytes())
        if options.license_dir == "":
            self.assertEqual([path for path in installed if path.name == "LICENSE"], [])
        program = destination / "bin" / Path(options.program).name
        self.assertEqual(program.read_bytes(), Path(options.program).read_bytes())
        if options.native:
            result = harness.run([str(program)])
            self.assertEqual(result.stdout, GOLDEN_CRLF if WINDOWS else GOLDEN)
        if WINDOWS:
            return
        existing = {destination / relative for relative, what in (before or {}).items()
                    if what[0] == "directory"}
        made = {directory for path in installed for directory in path.parents
                if destination in directory.parents} - existing
        for path in installed | made:
            with self.subTest(path=str(path)):
                expected = EXECUTABLE_MODE if path.is_dir() or path == program else FILE_MODE
                self.assertEqual(stat.S_IMODE(path.stat().st_mode), expected)

    def test_into_awkward_prefixes_beside_the_users_own_files(self):
        names = ["br[ack]ets", "two  blanks", "ünïcödé", "dollar$HOME", "semi;colon", "new/prefix"]
        if not WINDOWS:  # NTFS takes no * or ? in a name
            names.append("st*r?")
        for name in names:
            with self.subTest(name):
                prefix = self.prefix_with_users_own(name) if name != "new/prefix" \
                    else self.scratch() / name
                before = snapshot(prefix)
                installed = self.install(prefix)
                self.assert_installed(prefix, installed, before)
                self.assertEqual({relative: what for relative, what in snapshot(prefix).items()
                                  if relative in before}, before)

    def test_readme_removal(self):
        # README's lines as written, on the prefix for /usr/local: on a
        # prefix that the install made, they leave only the directories
        # that README names as left; beside the user's own files, they
        # leave the prefix as it was before the install.
        if not options.host_default or WINDOWS or \
                options.license_dir not in (None, "share/doc/idbanner"):
            self.skipTest("README's removal is for the default build's install on a POSIX host")
        block = next(block for block in readme.blocks("Install and remove") if "rmdir" in block)
        left = set(re.findall(r"`([^`]+)`", re.search(
            r"Left in place are the directories (.*?):", readme.README.read_text(),
            re.DOTALL).group(1)))
        for name in ("made by the install", "with the user's own files"):
            with self.subTest(name):
                prefix = self.scratch() / "prefix" if name == "made by the install" \
                    else self.prefix_with_users_own("prefix")
                before = snapshot(prefix)
                self.install(prefix)
                script = block.replace("sudo ", "").replace("/usr/local", shlex.quote(str(prefix)))
                check(["sh", "-euc", script])
                expected = before or {directory: ("directory",) for directory in left}
                self.assertEqual(snapshot(prefix), expected)

    def test_manifest_lists_the_files_without_destdir(self):
        for name in ("semi;colon", "plain"):
            with self.subTest(name):
                stage = self.scratch() / "stage"
                prefix = self.scratch() / name
                installed = self.install(prefix, env={**os.environ, "DESTDIR": str(stage)})
                # Each line as a path: CMake writes a Windows build's "." as it is.
                listed = [os.path.normpath(line) for line in
                          (self.build / "install_manifest.txt").read_text().splitlines()]
                below = [str(prefix.anchor / path.relative_to(stage)) for path in installed]
                self.assertEqual(sorted(listed), sorted(os.path.normpath(piece) for path in below
                                                        for piece in path.split(";")))

    def test_below_destdir(self):
        stage = self.scratch() / "stage"
        prefix = self.scratch() / "prefix"
        installed = self.install(prefix, env={**os.environ, "DESTDIR": str(stage)})
        # DESTDIR goes in front of the prefix, whose drive a Windows path drops.
        destination = stage / prefix.relative_to(prefix.anchor)
        self.assert_installed(destination, installed)
        self.assertFalse(prefix.exists())


class Package(ScratchBuild):
    """Each of cpack's artifacts holds exactly the install tree, below a top
    directory or the package's own prefix, with a checksum file beside it."""

    needs = ("build_dir", "cmake", "cpack", "program")

    def test_artifacts_hold_the_install_tree_and_their_checksums(self):
        staged = self.scratch()
        check([options.cmake, "--install", str(self.build), "--prefix", str(staged / "p")])
        expected = {path for path in tree(staged / "p") if not path.endswith("/")}
        out = self.scratch()
        check([options.cpack, "-B", str(out)], cwd=self.build)
        made = [path for path in out.iterdir() if path.is_file()
                and not path.name.endswith(".sha256")]
        self.assertTrue(made)
        for artifact in made:
            with self.subTest(artifact.name):
                self.assertEqual(set(artifacts.members(artifact)), expected)
                checksum = Path(f"{artifact}.sha256").read_text()
                digest = hashlib.sha256(artifact.read_bytes()).hexdigest()
                self.assertEqual(checksum, f"{digest}  {artifact.name}\n")


class Tarball(ScratchBuild):
    """Each tarball, unpacked and linked by README's commands under umask
    077 into a directory whose name has a blank, runs for another user;
    README's removal takes away all that they made."""

    needs = ("build_dir", "cmake", "cpack", "program")

    def test_unpacked_as_readme_says_it_runs_for_another_user(self):
        if WINDOWS or os.geteuid() != 0:
            self.skipTest("needs root on a POSIX host, to run the program as another user")
        if not (options.native or options.launcher):
            self.skipTest("the program does not run on this host")
        generators = re.search(r'(?m)^set\(CPACK_GENERATOR "(.*)"\)$',
                               (self.build / "CPackConfig.cmake").read_text()).group(1)
        if "TGZ" not in generators.split(";"):
            self.skipTest("the build makes no tarball")
        out = self.scratch()
        check([options.cpack, "-G", "TGZ", "-B", str(out)], cwd=self.build)
        tarballs = sorted(out.glob("*.tar.gz"))
        self.assertTrue(tarballs)
        unpack, link, remove = readme.blocks("A tarball needs no install")
        for tarball in tarballs:
            with self.subTest(tarball.name):
                # Where the user it runs as can reach, which a private
                # TMPDIR is not.
                top = Path(tempfile.mkdtemp(dir=harness.shared_place()))
                self.addCleanup(shutil.rmtree, top)
                target, bin_dir = top / "opt dir", top / "bin"
                for directory in (top, target, bin_dir):
                    directory.mkdir(exist_ok=True)
                    os.chmod(directory, EXECUTABLE_MODE)
                shutil.copy(tarball, top)

                def as_written(block):
                    return (block.replace("sudo ", "")
                            .replace("FILE", tarball.name[:-len(".tar.gz")])
                            .replace("DIR", str(target))
                            .replace("/usr/local/bin", shlex.quote(str(bin_dir))))
                check(["sh", "-euc", "umask 077\n" + as_written(unpack + link)], cwd=top)
                result = harness.run([*options.launcher, str(bin_dir / "idbanner")],
                                     user=65534, group=65534, extra_groups=[])
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, GOLDEN, b""))
                check(["sh", "-euc", as_written(remove)], cwd=top)
                self.assertEqual((tree(target), tree(bin_dir)), (set(), set()))


class RpmPackage(ScratchBuild):
    """The .rpm has the header that RPM distributions expect and needs
    nothing but rpm itself; installed into a scratch root it runs and has
    its manual page, and removed, it leaves the root as it was."""

    needs = ("build_dir", "cmake", "cpack", "program", "rpm_architecture", "version",
             "publisher", "packager")
    tools = {"rpm": "rpm"}

    def test_header_install_run_and_removal(self):
        # Made in a directory whose path has a blank, which rpmbuild takes
        # no part of (packaging/rpm/cpack-options.cmake): the same bytes as
        # in one without.
        made = {}
        for name in ("with a blank", "without"):
            out = self.scratch() / name
            out.mkdir()
            self.addCleanup(self.remove_link, out)
            check([options.cpack, "-G", "RPM", "-B", str(out)], cwd=self.build)
            made[name] = next(out.glob("*.rpm"))
        self.assertEqual(made["with a blank"].read_bytes(), made["without"].read_bytes())
        package = str(made["with a blank"])
        tags = ["NAME", "VERSION", "RELEASE", "ARCH", "LICENSE", "URL", "VENDOR", "PACKAGER"]
        rpm = artifacts.FORMATS["rpm"]
        header = rpm.query(package, "\n".join(f"%{{{tag}}}" for tag in tags)).split("\n")
        self.assertEqual(dict(zip(tags, header)), {
            "NAME": "idbanner", "VERSION": options.version, "RELEASE": "1",
            "ARCH": options.rpm_architecture, "LICENSE": "MIT",
            "URL": options.homepage or "(none)", "VENDOR": options.publisher,
            "PACKAGER": options.packager})
        # A static program requires nothing of the system: only the rpm
        # features that the package's own format uses.
        requires = rpm.query(package, "[%{REQUIRENAME}\n]").split()
        self.assertEqual([name for name in requires if not name.startswith("rpmlib(")], [])
        # In the format that rpm 4.14 and later read: a lead of major version
        # 3 (format 4), a gzip payload.
        with open(package, "rb") as lead:
            self.assertEqual(lead.read(6), b"\xed\xab\xee\xdb\x03\x00")
        self.assertEqual(rpm.query(package, "%{PAYLOADCOMPRESSOR}"), "gzip")

        # A root with what every system has: the directories the package
        # shares with it.
        root = self.scratch()
        for directory in ("usr/bin", "usr/share/man/man1", "usr/share/doc"):
            (root / directory).mkdir(parents=True)
        database = rpm.make_root(root)
        outside_database = lambda tree: {path: what for path, what in tree.items()
                                         if not path.startswith(database)}
        before = outside_database(snapshot(root))
        # A package for another CPU goes in all the same, to run under its emulator.
        rpm.install(package, root, foreign=bool(options.launcher))
        result = harness.run([*options.launcher, str(root / "usr" / "bin" / "idbanner")])
        self.assertEqual((result.stdout, result.returncode), (GOLDEN, 0))
        page = root / "usr" / "share" / "man" / "man1" / "idbanner.1.gz"
        self.assertIn(b".TH IDBANNER 1", gzip.decompress(page.read_bytes()))
        rpm.remove("idbanner", root)
        self.assertEqual(outside_database(snapshot(root)), before)

    @staticmethod
    def remove_link(out):
        """The link that cpack made for rpmbuild, and its directory."""
        record = out / "rpm-link"
        if record.exists():
            link = Path(record.read_text()) / "package-directory"
            if link.is_symlink():
                link.unlink()
                link.parent.rmdir()


class ManualPage(Group):
    """The manual page lints clean, and shows the golden banner, as the
    build made it from tests/banner.txt, and its sizes."""

    needs = ("manual_page",)
    tools = {"groff": "groff-base"}

    def test_lints_clean_and_shows_the_banner(self):
        page = Path(options.manual_page)
        result = subprocess.run([options.groff, "-man", "-ww", "-z", str(page)],
                                capture_output=True, text=True, check=False)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        shown = check([options.groff, "-man", "-Tascii", "-P", "-cbou", str(page)])
        lines = [line.strip() for line in shown.splitlines()]
        banner = GOLDEN.decode().splitlines()
        starts = [n for n in range(len(lines)) if lines[n:n + len(banner)] == banner]
        self.assertEqual(len(starts), 1, f"the banner is not shown once in\n{shown}")
        sizes = " ".join(shown.split())
        self.assertIn(f"{len(GOLDEN)} bytes", sizes)
        self.assertIn(f"{len(GOLDEN_CRLF)} bytes", sizes)


class BuildType(ScratchGroup):
    needs = ("cmake", "host_default")

    def test_a_plain_configure_is_a_release_build(self):
        build = self.scratch()
        check([options.cmake, "-S", str(SOURCE_DIR), "-B", str(build), "-G", options.generator,
               "-DBUILD_TESTING=OFF"], env={k: v for k, v in os.environ.items()
                                            if k != "CMAKE_BUILD_TYPE"})
        cache = (build / "CMakeCache.txt").read_text()
        self.assertRegex(cache, r"(?m)^CMAKE_BUILD_TYPE:STRING=Release$")


class DebugBuild(ScratchGroup):
    """A Debug build out of the source tree leaks no path of the build
    machine either, debug information included, and is fortified as its
    configure found its flags (not, unless they turn the optimiser on)."""

    needs = ("cmake", "linkage", "libc", "machine", "loader")
    tools = {"readelf": "binutils"}

    def test_holds_no_build_machine_path(self):
        build = self.scratch() / "debug"
        check([options.cmake, "-S", str(SOURCE_DIR), "-B", str(build), "-G", options.generator,
               *options.configure_option, "-DCMAKE_BUILD_TYPE=Debug", "-DBUILD_TESTING=OFF"])
        check([options.cmake, "--build", str(build), "--target", "idbanner"])
        fortified = re.search(r"(?m)^IDBANNER_FORTIFIED:INTERNAL=(yes|no)$",
                              (build / "CMakeCache.txt").read_text()).group(1)
        check([sys.executable, str(SOURCE_DIR / "tests" / "elf_image_test.py"),
               "--program", str(build / "idbanner"), "--readelf", options.readelf,
               "--linkage", options.linkage, "--libc", options.libc,
               "--machine", options.machine, "--loader", options.loader, "--fortify", fortified,
               "--object", str(next((build / "CMakeFiles" / "idbanner.dir").rglob("main.cpp.o"))),
               "--build-path", str(SOURCE_DIR), "--build-path", str(build), "ElfImage"])


# What configure says of a named tool that is not at its place: its path
# and its package.
MISSING_TOOL = re.compile(r"No (\S+) found; on Debian or Ubuntu, apt-get install (\S+)")


class NamedTools(ScratchBuild):
    """The strip, the archiver, the linker and the rest are the programs
    that the build names, each at its place: one missing there stops
    configure with one line that names the Debian package that puts it
    there, and a tool given in the cache is not taken for it (the scratch
    build is configured with each given as another program)."""

    @classmethod
    def setUpClass(cls):
        # Which package holds each tool is dpkg's to say: without it the
        # group cannot run, and shows as skipped rather than half passed.
        if not shutil.which("dpkg"):
            raise unittest.SkipTest("no dpkg, to tell which package holds each tool")
        super().setUpClass()

    def named(self):
        named = named_tools((Path(options.build_dir) / "CMakeCache.txt").read_text())
        if not named:
            self.skipTest("this build names no tools (a host without Debian's multiarch)")
        return named

    def configure(self, build, *extra):
        return subprocess.run([options.cmake, "-S", str(SOURCE_DIR), "-B", str(build),
                               "-G", options.generator, *options.configure_option,
                               "-DBUILD_TESTING=OFF", *extra],
                              capture_output=True, text=True, check=False)

    def test_each_tool_is_its_packages(self):
        named = self.named()
        # One dpkg -S for them all: it reads dpkg's whole file list each time.
        # Its lines are "PACKAGE[:ARCH][, ...]: PATH", every package that
        # ships the path (binutils-multiarch ships the host's binutils
        # too), and "diversion by ..." where one diverts it.
        said = check(["dpkg", "-S", *sorted({path for _, path in named.values()})])
        owners = {}
        for line in said.splitlines():
            packages, _, path = line.partition(": ")
            if not packages.startswith(("diversion by ", "local diversion ")):
                owners.setdefault(path, set()).update(
                    package.split(":")[0] for package in packages.split(", "))
        for tool, (package, path) in named.items():
            with self.subTest(tool=tool, path=path):
                self.assertIn(package, owners.get(path, set()))

    def test_a_missing_tool_names_its_package(self):
        # The strip, which decides the shipped bytes, missing from a
        # directory that holds every other tool, as links.  (Every tool is
        # named by the one function, so one stands for all.)
        named = self.named()
        tool = "STRIP" if "STRIP" in named else sorted(named)[0]
        package, path = named[tool]
        scratch = self.scratch()
        (scratch / "tools").mkdir()
        for other, (_, other_path) in named.items():
            if other != tool:
                (scratch / "tools" / Path(other_path).name).symlink_to(other_path)
        result = self.configure(scratch / "build", f"-DIDBANNER_TOOL_DIR={scratch / 'tools'}")
        self.assertNotEqual(result.returncode, 0, result.stdout[-2000:])
        # CMake wraps a long message: its words, one line again.
        said = " ".join(result.stderr.split())
        self.assertEqual(said.count("apt-get install"), 1, result.stderr)
        missing = MISSING_TOOL.search(said)
        self.assertIsNotNone(missing, result.stderr)
        self.assertEqual(missing.groups(), (str(scratch / "tools" / Path(path).name), package))

    def test_the_cache_holds_no_other_tool(self):
        named = self.named()
        cache = (self.build / "CMakeCache.txt").read_text()
        self.assertEqual(named_tools(cache), named)
        if "STRIP" in named:
            self.assertIn(f'"{named["STRIP"][1]}"',
                          (self.build / "cmake_install.cmake").read_text())


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
