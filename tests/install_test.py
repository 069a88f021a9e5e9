#!/usr/bin/env python3
"""Checks of what a build tree installs and packages, and of how the
project configures: run against a configured and built tree.

    python3 tests/install_test.py --build-dir build/default --cmake cmake [--cpack cpack] \\
        [--groff groff] [--readelf readelf --linkage static --libc glibc] [--native] -v
"""

import hashlib
import os
import subprocess
import sys
import tarfile
import tempfile
import zipfile
from pathlib import Path

import harness
from harness import GOLDEN, Group, SOURCE_DIR, options


def add_options(parser):
    parser.add_argument("--build-dir", help="the configured and built tree")
    parser.add_argument("--cmake", help="cmake")
    parser.add_argument("--cpack", help="cpack, for Package")
    parser.add_argument("--generator", default="Ninja", help="for the builds of BuildType, DebugBuild")
    parser.add_argument("--configure-option", action="append", default=[],
                        help="an option of the build's own configure, for DebugBuild (repeatable)")
    parser.add_argument("--groff", help="groff, for ManualPage")
    parser.add_argument("--readelf", help="readelf, for DebugBuild")
    parser.add_argument("--linkage", help="how the program is linked, for DebugBuild")
    parser.add_argument("--libc", help="the C library, for DebugBuild")
    parser.add_argument("--native", action="store_true",
                        help="the program runs on this host (installed, it is run)")


def check(command, **kwargs):
    """Run a command that must succeed; its output, or a failure showing it."""
    result = subprocess.run(command, capture_output=True, text=True, check=False, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{command} failed ({result.returncode}):\n"
                             f"{result.stdout[-2000:]}{result.stderr[-2000:]}")
    return result.stdout


def tree(top):
    """Every file and directory below top, as relative paths (directories with /)."""
    found = set()
    for directory, subdirectories, files in os.walk(top):
        relative = Path(directory).relative_to(top)
        found.update(f"{relative / name}/" for name in subdirectories)
        found.update(str(relative / name) for name in files)
    return found


def below_top(names):
    """An archive's file names, below its top directory."""
    return {name.split("/", 1)[1] for name in names}


class ScratchGroup(Group):
    def scratch(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        return Path(directory.name)


class InstallTree(ScratchGroup):
    """`cmake --install` puts the manifest's files in place, and `uninstall`
    takes them away again, with the directories it made, and nothing else,
    even after a cpack run in the same tree."""

    needs = ("build_dir", "cmake")

    def installed(self):
        record = Path(options.build_dir, "install_record.txt").read_text()
        return [line[5:] for line in record.splitlines() if line.startswith("file ")]

    def test_install_then_uninstall_leaves_the_prefix_as_it_was(self):
        cases = {
            "a prefix that is not there yet": [],
            "a prefix with directories and files of its own": ["share/man/other.1", "bin/other"],
        }
        for case, own_files in cases.items():
            with self.subTest(case):
                prefix = self.scratch() / "prefix"
                for name in own_files:
                    (prefix / name).parent.mkdir(parents=True, exist_ok=True)
                    (prefix / name).write_text("not ours\n")
                before = tree(prefix) if prefix.exists() else None

                check([options.cmake, "--install", options.build_dir, "--prefix", str(prefix)])
                installed = self.installed()
                self.assertTrue(installed)
                self.assertEqual({str(Path(path).relative_to(prefix)) for path in installed},
                                 {path for path in tree(prefix) if not path.endswith("/")}
                                 - set(own_files))
                program = next(Path(path) for path in installed
                               if Path(path).parent.name == "bin")
                if options.native:
                    self.assertEqual(harness.run([str(program)]).stdout, GOLDEN)
                if options.cpack:
                    # cpack installs into a staging tree and rewrites CMake's manifest.
                    check([options.cpack, "-B", str(self.scratch())], cwd=options.build_dir)

                said = check([options.cmake, "--build", options.build_dir, "--target", "uninstall"])
                for path in installed:
                    self.assertIn(f"Removed: {path}", said)
                self.assertEqual(tree(prefix) if prefix.exists() else None, before)


class Package(ScratchGroup):
    """cpack's artifact holds exactly the install tree, below a top directory
    or the package's own prefix, with a checksum file beside it."""

    needs = ("build_dir", "cmake", "cpack")

    def test_artifact_holds_the_install_tree_and_its_checksum(self):
        staged = self.scratch()
        check([options.cmake, "--install", options.build_dir, "--prefix", str(staged / "p")])
        expected = {path for path in tree(staged / "p") if not path.endswith("/")}
        out = self.scratch()
        check([options.cpack, "-B", str(out)], cwd=options.build_dir)
        artifacts = [path for path in out.iterdir() if path.is_file()
                     and not path.name.endswith(".sha256")]
        self.assertEqual(len(artifacts), 1, artifacts)
        artifact = artifacts[0]
        if artifact.name.endswith(".tar.gz"):
            with tarfile.open(artifact) as archive:
                listed = below_top(member.name for member in archive.getmembers()
                                   if member.isfile())
        elif artifact.name.endswith(".zip"):
            with zipfile.ZipFile(artifact) as archive:
                listed = below_top(name for name in archive.namelist()
                                   if not name.endswith("/"))
        else:  # a .deb: its files are below ./usr, the install prefix
            listing = check(["dpkg-deb", "--contents", str(artifact)])
            names = [line.split()[-1] for line in listing.splitlines()]
            listed = {name[len("./usr/"):] for name in names
                      if name.startswith("./usr/") and not name.endswith("/")}
        self.assertEqual(listed, expected)

        checksum = Path(f"{artifact}.sha256").read_text()
        digest = hashlib.sha256(artifact.read_bytes()).hexdigest()
        self.assertEqual(checksum, f"{digest}  {artifact.name}\n")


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
    machine either, debug information included."""

    needs = ("cmake", "readelf", "linkage", "libc")

    def test_holds_no_build_machine_path(self):
        build = self.scratch() / "debug"
        configure = [options.cmake, "-S", str(SOURCE_DIR), "-B", str(build), "-G",
                     options.generator, "-DCMAKE_BUILD_TYPE=Debug", "-DBUILD_TESTING=OFF"]
        check(configure + options.configure_option)
        check([options.cmake, "--build", str(build), "--target", "idbanner"])
        check([sys.executable, str(SOURCE_DIR / "tests" / "elf_image_test.py"),
               "--program", str(build / "idbanner"), "--readelf", options.readelf,
               "--linkage", options.linkage, "--libc", options.libc,
               "--build-path", str(SOURCE_DIR), "--build-path", str(build), "ElfImage"])


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
