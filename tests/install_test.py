#!/usr/bin/env python3
"""Checks of what a build tree installs and packages, and of how the
project configures: run against a configured and built tree.

    python3 tests/install_test.py --build-dir build/default --cmake cmake [--cpack cpack] \\
        [--groff groff] [--readelf readelf --linkage static --libc glibc] [--native] -v
"""

import gzip
import hashlib
import ntpath
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile
from pathlib import Path

import harness
from harness import GOLDEN, Group, SOURCE_DIR, check, options


def add_options(parser):
    parser.add_argument("--build-dir", help="the configured and built tree")
    parser.add_argument("--program", help="the program that the tree ships")
    parser.add_argument("--cmake", help="cmake")
    parser.add_argument("--cpack", help="cpack, for Package")
    parser.add_argument("--generator", default="Ninja", help="for the builds of BuildType, DebugBuild")
    parser.add_argument("--configure-option", action="append", default=[],
                        help="an option of the build's own configure, for the scratch builds "
                             "(repeatable)")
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


def record_key(destination, flavour=os.path):
    """The name of the install record of a destination, as
    cmake/install-destination.cmake makes it: the SHA-256 of the absolute,
    normalised path, with forward slashes and no trailing one (but the
    root's).  flavour is os.path, or posixpath or ntpath for another
    system's paths."""
    path = flavour.normpath(destination).replace(flavour.sep, "/")
    if len(path) > 1 and path.endswith("/") and not path.endswith(":/"):
        path = path[:-1]
    return hashlib.sha256(path.encode()).hexdigest()


def below_top(names):
    """An archive's file names, below its top directory."""
    return {name.split("/", 1)[1] for name in names}


class ScratchGroup(Group):
    def scratch(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        return Path(directory.name)


class ScratchBuild(ScratchGroup):
    """A group that installs and packages from a build tree of its own,
    configured as the tree under test and holding the same program byte for
    byte, so that no test touches that tree's install records, manifest or
    packages."""

    needs = ("build_dir", "cmake", "program")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        directory = tempfile.TemporaryDirectory()
        cls.addClassCleanup(directory.cleanup)
        cls.build = Path(directory.name) / "build"
        check([options.cmake, "-S", str(SOURCE_DIR), "-B", str(cls.build), "-G", options.generator,
               *options.configure_option, "-DBUILD_TESTING=OFF"])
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


# The user's own files and directories, which an install and uninstall must
# leave as they are.
USERS_OWN = ["bin/othertool", "lib/libother.so", "share/man/man1/other.1",
             "share/doc/other/README", "share/doc/empty/"]


class InstallTree(ScratchBuild):
    """`cmake --install` records what it writes, and uninstall removes that
    and nothing else, whatever the prefix and whatever the record says."""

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
        return subprocess.run([options.cmake, "--install", str(self.build), "--prefix", str(prefix)],
                              capture_output=True, text=True, check=False, **kwargs)

    def uninstall(self, prefix, *, complete=True, **kwargs):
        """Uninstall's output; it must succeed if complete, and fail otherwise."""
        result = subprocess.run([options.cmake, f"-DCMAKE_INSTALL_PREFIX={prefix}", "-P",
                                 str(self.build / "cmake_uninstall.cmake")],
                                capture_output=True, text=True, check=False,
                                timeout=harness.TIMEOUT, **kwargs)
        self.assertEqual(result.returncode == 0, complete, result.stdout + result.stderr)
        return result.stdout

    def record(self, prefix):
        """The record of an install into prefix (cmake/install-record.cmake)."""
        return self.build / "install-records" / f"{record_key(str(prefix))}.txt"

    def recorded_files(self, prefix):
        return {line.split(" ", 2)[2] for line in self.record(prefix).read_text().splitlines()
                if line.startswith("file ")}

    def layout(self):
        """Where an install puts each of its files, by name, relative to the prefix."""
        prefix = self.scratch() / "layout"
        self.assertEqual(self.install(prefix).returncode, 0)
        layout = {Path(path).name: Path(path).relative_to(prefix)
                  for path in self.recorded_files(prefix)}
        self.uninstall(prefix)
        return layout

    def test_install_then_uninstall_leaves_the_prefix_as_it_was(self):
        names = ["br[ack]ets", "two  blanks", "ünïcödé", "dollar$HOME", "new/prefix"]
        if os.name != "nt":  # NTFS takes no * or ? in a name
            names.append("st*r?")
        for name in names:
            with self.subTest(name):
                prefix = self.prefix_with_users_own(name) if name != "new/prefix" \
                    else self.scratch() / name
                before = snapshot(prefix)
                result = self.install(prefix)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                installed = self.recorded_files(prefix)
                self.assertEqual(installed, {str(prefix / path) for path in snapshot(prefix)
                                             if snapshot(prefix)[path][0] == "file"
                                             and path not in before})
                if options.native:
                    program = prefix / "bin" / Path(options.program).name
                    self.assertEqual(harness.run([str(program)]).stdout, GOLDEN)

                said = self.uninstall(prefix)
                for path in installed:
                    self.assertIn(f"Removed: {path}\n", said)
                self.assertEqual(snapshot(prefix), before)
                if not before:
                    self.assertFalse(prefix.exists())
                self.assertIn("Nothing to uninstall", self.uninstall(prefix))

    def test_a_destination_that_cmake_cannot_carry_is_refused_before_anything_is_written(self):
        # prefix, DESTDIR (None: none), what the refusal names
        cases = [
            ("semi;colon", None, "';'"),
            ("back\\slash", None, "'\\'"),
            ("prefix", "relative/stage", "relative"),
            ("prefix", "/stage\\x", "'\\'"),
        ]
        for name, destdir, why in cases:
            with self.subTest(prefix=name, destdir=destdir):
                prefix = self.prefix_with_users_own(name)
                env = dict(os.environ)
                if destdir is not None:
                    env["DESTDIR"] = str(prefix.parent) + destdir if destdir.startswith("/") \
                        else destdir
                before = snapshot(prefix.parent), snapshot(self.build)
                result = self.install(prefix, env=env, cwd=prefix.parent)
                self.assertNotEqual(result.returncode, 0)
                self.assertRegex(" ".join(result.stderr.split()), f"Refusing .*{re.escape(why)}")
                self.assertEqual((snapshot(prefix.parent), snapshot(self.build)), before)

    def test_a_prefix_of_the_root_under_destdir(self):
        stage = self.scratch() / "stage"
        env = {**os.environ, "DESTDIR": str(stage)}
        self.assertEqual(self.install("/", env=env).returncode, 0)
        self.assertTrue((stage / "bin" / Path(options.program).name).is_file())
        said = self.uninstall("/", env=env)
        self.assertIn(f"Removed: {stage}/bin/{Path(options.program).name}\n", said)
        self.assertEqual(snapshot(stage), {})

    def test_a_failed_install_leaves_a_record_of_what_it_wrote(self):
        # Where the README goes (after the program), a directory of the
        # user's holding another by that name: the install fails there.
        readme = self.layout()["README.md"]
        prefix = self.scratch() / "prefix"
        (prefix / readme / readme.name).mkdir(parents=True)
        before = snapshot(prefix)
        result = self.install(prefix)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(str(prefix / "bin" / Path(options.program).name),
                      self.recorded_files(prefix))
        self.uninstall(prefix)
        self.assertEqual(snapshot(prefix), before)

    def test_uninstall_removes_nothing_that_is_not_its_own(self):
        prefix = self.prefix_with_users_own("prefix")
        outside = self.scratch()
        (outside / "empty").mkdir()
        victim = outside / "victim"
        victim.write_text("the user's own\n")
        # The user's own copy of a file that the install writes, as it writes it.
        licence = prefix / self.layout()["LICENSE"]
        licence.parent.mkdir(parents=True, exist_ok=True)
        licence.write_bytes((SOURCE_DIR / "LICENSE").read_bytes())
        before, before_outside = snapshot(prefix), snapshot(outside)
        self.assertEqual(self.install(prefix).returncode, 0)
        program = prefix / "bin" / Path(options.program).name
        # The user replaced the program with a file of their own.
        program.write_text("the user's own\n")
        digest = hashlib.sha256(victim.read_bytes()).hexdigest()
        with self.record(prefix).open("a") as record:
            record.write(f"file {digest} {victim}\nresolved {victim}\n"
                         f"file {digest} {prefix}/../{outside.name}/victim\nresolved {victim}\n"
                         f"file {digest} victim\nresolved victim\n"
                         f"dir {outside / 'empty'}\nresolved {outside / 'empty'}\n")
        said = self.uninstall(prefix, complete=False)
        self.assertIn(f"Refused (outside {prefix}): {victim}\n", said)
        self.assertIn(f"Kept (changed since the install): {program}\n", said)
        self.assertNotIn(str(licence), said)
        self.assertEqual(snapshot(outside), before_outside)
        self.assertEqual(snapshot(prefix), {**before, "bin/" + program.name:
                                            ("file", b"the user's own\n")})
        # What is left stays recorded: the next uninstall names it again.
        self.assertEqual(self.uninstall(prefix, complete=False).splitlines(),
                         [line for line in said.splitlines() if not line.startswith("-- Removed")])

    def test_uninstall_is_not_redirected_or_stalled_by_what_replaced_a_path(self):
        # How the user changed the installed tree: a directory swapped for a
        # link to a copy elsewhere, or an installed file swapped for a FIFO
        # or a link to a device.  The copy outside stays as it was, and every
        # swapped entry stays in place.
        def swap_for_link(path, outside):
            copy = outside / "copy"
            shutil.copytree(path, copy, symlinks=True)
            shutil.rmtree(path)
            path.symlink_to(copy)

        def swap_for_fifo(path, outside):
            path.unlink()
            os.mkfifo(path)

        def swap_for_device_link(path, outside):
            path.unlink()
            path.symlink_to("/dev/zero")

        layout = self.layout()
        # Each directory on the way to the program and to the README.
        directories = {str(directory) for path in (layout[Path(options.program).name],
                                                   layout["README.md"])
                       for directory in path.parents if str(directory) != "."}
        cases = [(relative, swap_for_link) for relative in sorted(directories)]
        cases += [(str(layout["README.md"]), swap_for_fifo),
                  (str(layout["LICENSE"]), swap_for_device_link)]
        if os.name == "nt":
            self.skipTest("Windows has no FIFO or device to swap in, nor a link without privilege")
        for relative, swap in cases:
            with self.subTest(f"{relative}: {swap.__name__}"):
                prefix = self.scratch() / "prefix"
                outside = self.scratch()
                self.assertEqual(self.install(prefix).returncode, 0)
                swap(prefix / relative, outside)
                before_outside = snapshot(outside)
                said = self.uninstall(prefix, complete=False)
                self.assertIn(f"Kept (", said)
                self.assertEqual(snapshot(outside), before_outside)
                self.assertTrue(os.path.lexists(prefix / relative))

    def test_uninstall_target_under_destdir(self):
        stage = self.scratch() / "stage"
        env = {**os.environ, "DESTDIR": str(stage)}
        prefix = re.search(r"(?m)^CMAKE_INSTALL_PREFIX:PATH=(.*)$",
                           (self.build / "CMakeCache.txt").read_text()).group(1)
        destination = Path(f"{stage}{prefix}")
        check([options.cmake, "--install", str(self.build)], env=env)
        self.assertTrue((destination / "bin" / Path(options.program).name).is_file())
        check([options.cmake, "--build", str(self.build), "--target", "uninstall"], env=env)
        # DESTDIR's own directories lie outside the destination: they stay.
        self.assertFalse(destination.exists())
        self.assertEqual({kind for kind, *_ in snapshot(stage).values()}, {"directory"}
                         if snapshot(stage) else set())

    def test_uninstall_target_names_the_installs_that_it_does_not_remove(self):
        prefix = self.scratch() / "elsewhere"
        self.assertEqual(self.install(prefix).returncode, 0)
        said = check([options.cmake, "--build", str(self.build), "--target", "uninstall"])
        self.assertIn("Nothing to uninstall", said)
        self.assertIn(f"-DCMAKE_INSTALL_PREFIX='{prefix}' -P", said)
        self.uninstall(prefix)


class RecordKey(Group):
    """The record's name is worked out alike by CMake and by these tests,
    for this system's paths and for Windows'."""

    def test_paths_name_the_record_as_cmake_does(self):
        sha = lambda text: hashlib.sha256(text.encode()).hexdigest()
        cases = [
            (posixpath, "/opt/idbanner", "/opt/idbanner"),
            (posixpath, "/opt//idbanner/./bin/../", "/opt/idbanner"),
            (posixpath, "/", "/"),
            (ntpath, "C:\\Program Files\\idbanner", "C:/Program Files/idbanner"),
            (ntpath, "C:\\Program Files\\idbanner\\", "C:/Program Files/idbanner"),
            (ntpath, "C:/Users/me/../you\\.local", "C:/Users/you/.local"),
            (ntpath, "C:\\", "C:/"),
        ]
        for flavour, destination, as_cmake_writes_it in cases:
            with self.subTest(destination):
                self.assertEqual(record_key(destination, flavour), sha(as_cmake_writes_it))
                if options.cmake and flavour is os.path:
                    self.assertEqual(self.cmake_key(destination), record_key(destination))

    def cmake_key(self, prefix):
        """The key that install-destination.cmake itself gives the prefix."""
        with tempfile.TemporaryDirectory() as scratch:
            script = Path(scratch, "key.cmake")
            module = (SOURCE_DIR / "cmake" / "install-destination.cmake").as_posix()
            script.write_text(f"include([==[{module}]==])\n"
                              "idbanner_destination(destination record)\n"
                              'message("${record}")\n')
            said = subprocess.run([options.cmake, f"-DCMAKE_INSTALL_PREFIX={prefix}",
                                   "-Didbanner_build_dir=.", "-P", str(script)],
                                  capture_output=True, text=True, check=True,
                                  env={k: v for k, v in os.environ.items() if k != "DESTDIR"})
        return Path(said.stderr.strip()).stem


class Package(ScratchBuild):
    """cpack's artifact holds exactly the install tree, below a top directory
    or the package's own prefix, with a checksum file beside it."""

    needs = ("build_dir", "cmake", "cpack", "program")

    def test_artifact_holds_the_install_tree_and_its_checksum(self):
        staged = self.scratch()
        check([options.cmake, "--install", str(self.build), "--prefix", str(staged / "p")])
        expected = {path for path in tree(staged / "p") if not path.endswith("/")}
        out = self.scratch()
        check([options.cpack, "-B", str(out)], cwd=self.build)
        artifacts = [path for path in out.iterdir() if path.is_file()
                     and not path.name.endswith(".sha256")]
        self.assertEqual(len(artifacts), 1, artifacts)
        artifact = artifacts[0]
        if artifact.name.endswith(".tar.gz"):
            with tarfile.open(artifact) as archive:
                listed = below_top(member.name for member in archive.getmembers()
                                   if member.isfile())
        elif artifact.name.endswith(".rpm"):  # its files are below /usr, the install prefix
            listing = check(["rpm", "-qp", "--qf", "[%{FILEMODES:perms} %{FILENAMES}\n]",
                             str(artifact)])
            listed = {line.split(" ", 1)[1][len("/usr/"):] for line in listing.splitlines()
                      if not line.startswith("d")}
        elif artifact.name.endswith(".zip"):
            with zipfile.ZipFile(artifact) as archive:
                listed = below_top(name for name in archive.namelist()
                                   if not name.endswith("/"))
        elif artifact.name.endswith(".deb"):  # its files are below ./usr, the install prefix
            listing = check(["dpkg-deb", "--contents", str(artifact)])
            names = [line.split()[-1] for line in listing.splitlines()]
            listed = {name[len("./usr/"):] for name in names
                      if name.startswith("./usr/") and not name.endswith("/")}
        else:
            self.fail(f"{artifact.name}: a package format that this test cannot read")
        self.assertEqual(listed, expected)

        checksum = Path(f"{artifact}.sha256").read_text()
        digest = hashlib.sha256(artifact.read_bytes()).hexdigest()
        self.assertEqual(checksum, f"{digest}  {artifact.name}\n")


class RpmPackage(ScratchBuild):
    """The .rpm has the header that RPM distributions expect and needs
    nothing but rpm itself; installed into a scratch root it runs and has
    its manual page, and removed, it leaves the root as it was."""

    needs = ("build_dir", "cmake", "cpack", "program", "rpm", "rpm_architecture")

    def test_header_install_run_and_removal(self):
        out = self.scratch()
        check([options.cpack, "-B", str(out)], cwd=self.build)
        package = str(next(out.glob("*.rpm")))
        cache = (self.build / "CMakeCache.txt").read_text()
        version = re.search(r"(?m)^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache).group(1)
        tags = ["NAME", "VERSION", "RELEASE", "ARCH", "LICENSE", "URL", "VENDOR", "PACKAGER"]
        header = check([options.rpm, "-qp", "--qf", "\n".join(f"%{{{tag}}}" for tag in tags),
                        package]).split("\n")
        self.assertEqual(dict(zip(tags, header)), {
            "NAME": "idbanner", "VERSION": version, "RELEASE": "1",
            "ARCH": options.rpm_architecture, "LICENSE": "MIT",
            "URL": "(none)", "VENDOR": "the idbanner authors",
            "PACKAGER": "idbanner authors <authors@idbanner.example.org>"})
        # A static program requires nothing of the system: only the rpm
        # features that the package's own format uses.
        requires = check([options.rpm, "-qp", "--qf", "[%{REQUIRENAME}\n]", package]).split()
        self.assertEqual([name for name in requires if not name.startswith("rpmlib(")], [])
        # In the format that rpm 4.14 and later read: a lead of major version
        # 3 (format 4), a gzip payload.
        with open(package, "rb") as lead:
            self.assertEqual(lead.read(6), b"\xed\xab\xee\xdb\x03\x00")
        self.assertEqual(check([options.rpm, "-qp", "--qf", "%{PAYLOADCOMPRESSOR}", package]),
                         "gzip")

        # A root with what every system has: the directories the package
        # shares with it.
        root = self.scratch()
        for directory in ("usr/bin", "usr/share/man/man1", "usr/share/doc"):
            (root / directory).mkdir(parents=True)
        check([options.rpm, "--root", str(root), "--initdb"])
        database = check([options.rpm, "--eval", "%_dbpath"]).strip().lstrip("/")
        outside_database = lambda tree: {path: what for path, what in tree.items()
                                         if not path.startswith(database)}
        before = outside_database(snapshot(root))
        # A package for another CPU goes in all the same, to run under its emulator.
        check([options.rpm, "--root", str(root), "--install", "--nodeps", package,
               *(["--ignorearch"] if options.launcher else [])])
        result = harness.run([*options.launcher, str(root / "usr" / "bin" / "idbanner")])
        self.assertEqual((result.stdout, result.returncode), (GOLDEN, 0))
        page = root / "usr" / "share" / "man" / "man1" / "idbanner.1.gz"
        self.assertIn(b".TH IDBANNER 1", gzip.decompress(page.read_bytes()))
        check([options.rpm, "--root", str(root), "--erase", "idbanner"])
        self.assertEqual(outside_database(snapshot(root)), before)


class ManualPage(Group):
    needs = ("build_dir", "groff")

    def test_lints_clean(self):
        page = Path(options.build_dir, "idbanner.1")
        result = subprocess.run([options.groff, "-man", "-ww", "-z", str(page)],
                                capture_output=True, text=True, check=False)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))


class BuildType(ScratchGroup):
    needs = ("cmake",)

    def test_a_plain_configure_is_a_release_build(self):
        build = self.scratch()
        check([options.cmake, "-S", str(SOURCE_DIR), "-B", str(build), "-G", options.generator,
               "-DBUILD_TESTING=OFF"], env={k: v for k, v in os.environ.items()
                                            if k != "CMAKE_BUILD_TYPE"})
        cache = (build / "CMakeCache.txt").read_text()
        self.assertRegex(cache, r"(?m)^CMAKE_BUILD_TYPE:STRING=Release$")


class DebugBuild(ScratchGroup):
    """A Debug build out of the source tree leaks no path of the build
    machine either, debug information included, and is not fortified."""

    needs = ("cmake", "readelf", "linkage", "libc", "machine", "loader")

    def test_holds_no_build_machine_path(self):
        build = self.scratch() / "debug"
        check([options.cmake, "-S", str(SOURCE_DIR), "-B", str(build), "-G", options.generator,
               *options.configure_option, "-DCMAKE_BUILD_TYPE=Debug", "-DBUILD_TESTING=OFF"])
        check([options.cmake, "--build", str(build), "--target", "idbanner"])
        check([sys.executable, str(SOURCE_DIR / "tests" / "elf_image_test.py"),
               "--program", str(build / "idbanner"), "--readelf", options.readelf,
               "--linkage", options.linkage, "--libc", options.libc,
               "--machine", options.machine, "--loader", options.loader, "--fortify", "no",
               "--object", str(next((build / "CMakeFiles" / "idbanner.dir").rglob("main.cpp.o"))),
               "--build-path", str(SOURCE_DIR), "--build-path", str(build), "ElfImage"])


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
