#!/usr/bin/env python3
"""Checks of the documentation against the truth: the banner as the golden
file has it, its byte counts, the artifacts' version, and the packages that
each build needs as continuous integration installs them.

    python3 tests/docs_test.py --version 1.0.0 -v
"""

import json
import re
import sys

import harness
from harness import GOLDEN, GOLDEN_CRLF, Group, SOURCE_DIR, options

README = SOURCE_DIR / "README.md"
BUILDING = SOURCE_DIR / "BUILDING.md"
MANUAL = SOURCE_DIR / "man" / "idbanner.1.in"
CI = SOURCE_DIR / ".ci" / "packages"
PRESETS = SOURCE_DIR / "CMakePresets.json"
HACKING = SOURCE_DIR / "HACKING.md"
RELEASING = SOURCE_DIR / "RELEASING.md"
CHANGELOG = SOURCE_DIR / "CHANGELOG.md"
DOCUMENTS = (README, BUILDING, HACKING, RELEASING, CHANGELOG, MANUAL)

def add_options(parser):
    parser.add_argument("--version", help="the project's version")


def text(path):
    return path.read_text(encoding="utf-8")


class Banner(Group):
    """The README and the manual page show the banner exactly as it is written."""

    def test_readme_shows_the_banner(self):
        shown = re.search(r"^```\n(.*?)^```$", text(README), re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(shown, "no code block in README.md")
        self.assertEqual(shown.group(1).encode(), GOLDEN)

    def test_manual_page_shows_the_banner(self):
        shown = re.search(r"^\.nf\n(.*?)^\.fi$", text(MANUAL), re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(shown, "no .nf block in the manual page")
        # The block holds no roff escape but \- for a plain hyphen-minus.
        self.assertNotRegex(shown.group(1).replace("\\-", ""), r"\\")
        self.assertEqual(shown.group(1).replace("\\-", "-").encode(), GOLDEN)


class Figures(Group):
    """Every byte count and every artifact's version that the documents give
    is the true one."""

    needs = ("version",)

    def test_byte_counts(self):
        sizes = {str(len(GOLDEN)), str(len(GOLDEN_CRLF))}
        for document in DOCUMENTS:
            with self.subTest(document.name):
                for size in re.findall(r"\b(\d+) bytes\b", text(document)):
                    self.assertIn(size, sizes, f"{size} bytes")
        self.assertEqual(set(re.findall(r"\b(\d+) bytes\b", text(README))), sizes)

    def test_changelog_begins_with_this_version(self):
        newest = re.search(r"^## idbanner (\S+)$", text(CHANGELOG), re.MULTILINE)
        self.assertIsNotNone(newest, "no version in CHANGELOG.md")
        self.assertEqual(newest.group(1), options.version)

    def test_versions_of_the_artifacts(self):
        for document in DOCUMENTS:
            with self.subTest(document.name):
                for version in re.findall(r"\bidbanner[-_](\d+\.\d+\.\d+)", text(document)):
                    self.assertEqual(version, options.version)


class Artifacts(Group):
    """BUILDING.md's table has a row for every preset that packages, and the
    README's table of artifacts names what each of those rows makes."""

    def test_every_package_preset_is_documented(self):
        packaged = {preset["name"] for preset in
                    json.loads(text(PRESETS))["packagePresets"]}
        rows = dict(re.findall(r"^\| `([\w-]+)` \|.*\| ([^|]*) \|$", text(BUILDING), re.MULTILINE))
        self.assertLessEqual(packaged, set(rows))
        readme = text(README)
        for preset in sorted(packaged - {"default"}):
            with self.subTest(preset):
                artifacts = re.findall(r"`(idbanner[^`]*)`", rows[preset])
                self.assertTrue(artifacts, rows[preset])
                for artifact in artifacts:
                    self.assertIn(f"`{artifact}`", readme)


class Prerequisites(Group):
    """Each build's section of BUILDING.md names the packages that CI
    installs for it, and the README's first command names the default's."""

    def ci_packages(self):
        # .ci/packages: [build]="package ..."
        return {build: set(names.split()) for build, names in
                re.findall(r'^\s*\[([\w-]+)\]="([^"]*)"', text(CI), re.MULTILINE)}

    def documented_packages(self):
        # A section whose heading names the build in backticks, then its
        # first `apt-get install` line.
        documented = {}
        for heading, body in re.findall(r"^## .*?`([\w-]+)`.*?$(.*?)(?=^## |\Z)", text(BUILDING),
                                        re.MULTILINE | re.DOTALL):
            install = re.search(r"apt-get install ([^\n`]*)", body)
            if install:
                documented[heading] = set(install.group(1).split())
        return documented

    def test_each_build_documents_what_ci_installs(self):
        ci = self.ci_packages()
        self.assertIn("default", ci)
        self.assertEqual(self.documented_packages(), ci)

    def test_readme_quick_start_names_the_default_packages(self):
        install = re.search(r"apt-get install ([^\n`]*)", text(README))
        self.assertIsNotNone(install, "no apt-get install in README.md")
        self.assertEqual(set(install.group(1).split()), self.ci_packages()["default"])


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
