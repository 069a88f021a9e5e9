#!/usr/bin/env python3
"""Checks that what the documents say of the banner, the version, the
artifacts and the packages is what the tree holds.

    python3 tests/docs_test.py --version VERSION [OPTIONS] -v

--help lists the options.
"""

import re
import sys

import harness
from harness import GOLDEN, GOLDEN_CRLF, Group, SOURCE_DIR, check, options

sys.path.insert(0, str(SOURCE_DIR / "packaging"))
import artifacts  # noqa: E402 (packaging/artifacts.py)

README = SOURCE_DIR / "README.md"
MANUAL = SOURCE_DIR / "man" / "idbanner.1.in"
CI = SOURCE_DIR / ".ci" / "packages"
CHANGELOG = SOURCE_DIR / "CHANGELOG.md"
# Every document: the Markdown files and the manual page.
DOCUMENTS = (*sorted(SOURCE_DIR.glob("*.md")), *sorted(SOURCE_DIR.glob("*/*.md")), MANUAL)

def add_options(parser):
    parser.add_argument("--version", help="the project's version")
    parser.add_argument("--build-dir", help="the build, whose artifacts the README must name")
    parser.add_argument("--bash", help="bash, which reads .ci/packages")


def text(path):
    return path.read_text(encoding="utf-8")


def blocks(document):
    """The document's code blocks (```, or .nf and .fi in roff), as text."""
    if document.suffix == ".md":
        found = re.findall(r"^```[^\n]*\n(.*?)^```$", text(document), re.MULTILINE | re.DOTALL)
    else:
        found = re.findall(r"^\.nf\n(.*?)^\.fi$", text(document), re.MULTILINE | re.DOTALL)
        # The manual's blocks hold no roff escape but \- for a plain hyphen-minus.
        found = [block.replace("\\-", "-") for block in found]
    return found


def newest_entry():
    """The changelog's newest entry: its version and its text."""
    entry = re.search(r"^## idbanner (\S+) \(\d{4}-\d\d-\d\d\)$(.*?)(?=^## |\Z)",
                      text(CHANGELOG), re.MULTILINE | re.DOTALL)
    return (entry.group(1), entry.group(2)) if entry else (None, "")


def current_texts():
    """Each document's name and text, and of the changelog its newest entry
    alone: the older entries tell of older releases."""
    return [*((d.name, text(d)) for d in DOCUMENTS if d != CHANGELOG),
            (CHANGELOG.name, newest_entry()[1])]


class Banner(Group):
    """The README shows the banner, and every block of any document that
    shows a line of it shows it whole, exactly as it is written.  (The
    manual page's is made from the golden file by the build.)"""

    def test_every_copy_of_the_banner_is_the_golden_one(self):
        lines = {line for line in GOLDEN.decode().splitlines() if line.strip("-")}
        copies = {}
        for document in DOCUMENTS:
            for block in blocks(document):
                if lines & set(block.splitlines()):
                    copies.setdefault(document.name, []).append(block)
        self.assertIn(README.name, copies)
        for name, found in copies.items():
            with self.subTest(name):
                for block in found:
                    self.assertEqual(block.encode(), GOLDEN)


class Figures(Group):
    """Every count of the banner's bytes or lines that a document gives is
    the true one (in the changelog, its newest entry's), and only the
    changelog names a version.  The others write
    VERSION, so a new version changes none of them."""

    needs = ("version",)

    # "106 bytes", "(114 on Windows": a count of the banner's bytes.
    COUNT = re.compile(r"\b(\d+)(?: bytes\b| on Windows\b)")

    def test_byte_counts(self):
        sizes = {str(len(GOLDEN)), str(len(GOLDEN_CRLF))}
        for name, said in current_texts():
            with self.subTest(name):
                for size in self.COUNT.findall(said):
                    self.assertIn(size, sizes, f"{size} bytes")
        with self.subTest("README.md gives both"):
            self.assertEqual(set(self.COUNT.findall(text(README))), sizes)

    # "an eight-line banner": a count of the banner's lines, in words.
    NUMBERS = ("one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
               "eleven", "twelve")
    LINES = re.compile(rf"\b({'|'.join(NUMBERS[1:])})-line\b", re.IGNORECASE)

    def test_line_counts(self):
        count = GOLDEN.count(b"\n")
        self.assertIn(count, range(1, len(self.NUMBERS) + 1),
                      f"a {count}-line banner, which NUMBERS has no word for")
        lines = self.NUMBERS[count - 1]
        # CMakeLists.txt holds the description that the packages and the
        # manual page's NAME line give.
        cmakelists = SOURCE_DIR / "CMakeLists.txt"
        for name, said in [*current_texts(), (cmakelists.name, text(cmakelists))]:
            with self.subTest(name):
                for count in self.LINES.findall(said):
                    self.assertEqual(count.lower(), lines, f"{count}-line")

    def test_changelog_begins_with_this_version(self):
        self.assertEqual(newest_entry()[0], options.version,
                         "CHANGELOG.md's first entry, '## idbanner VERSION (YYYY-MM-DD)'")

    def test_no_document_but_the_changelog_names_a_version(self):
        version = re.compile(rf"\bidbanner[-_ (]+\d+\.\d+\.\d+|\bv\d+\.\d+\.\d+\b"
                             rf"|(?<![\w.]){re.escape(options.version)}(?![\w.])")
        for document in DOCUMENTS:
            if document == CHANGELOG:
                continue
            with self.subTest(document.name):
                self.assertEqual(version.findall(text(document)), [])


class Artifacts(Group):
    """The README's table of artifacts names every artifact that the build
    made, as VERSION stands for its version."""

    needs = ("build_dir", "version")

    def test_readme_names_every_artifact_of_the_build(self):
        made = artifacts.of_build(options.build_dir, options.version)
        if not made:
            self.skipTest("cpack has made no artifact in the build yet")
        readme = text(README)
        for _, path in made:
            name = path.name.replace(options.version, "VERSION")
            with self.subTest(name):
                self.assertIn(f"`{name}`", readme)


class Prerequisites(Group):
    """The README's first command installs the default build's packages,
    `apt-get install $(.ci/packages default)`, and every other document that
    installs a build's packages asks .ci/packages for them (`apt-get install
    $(.ci/packages BUILD...)` or `.ci/packages --install BUILD...`),
    naming builds it has."""

    tools = {"bash": "bash"}

    def ci_packages(self):
        """Each build's packages, as .ci/packages makes them."""
        listed = check([options.bash, "-c", '. "$1"; for build in "${!packages[@]}"; do '
                        'echo "$build ${packages[$build]}"; done', "docs_test", str(CI)])
        return {line.split()[0]: set(line.split()[1:]) for line in listed.splitlines()}

    def test_readme_quick_start_names_the_default_packages(self):
        install = re.search(r"apt-get install ([^\n`]*)", text(README))
        self.assertIsNotNone(install, "no apt-get install in README.md")
        self.assertEqual(install.group(1).strip(), "$(.ci/packages default)")

    def test_every_other_install_line_asks_ci_packages(self):
        builds = set(self.ci_packages())
        for document in DOCUMENTS:
            with self.subTest(document.name):
                asked = re.findall(r"\.ci/packages --install ([\w -]+)", text(document))
                if document != README:
                    for line in re.findall(r"apt-get install ([^\n`]*)", text(document)):
                        command = re.fullmatch(r"\$\(\.ci/packages ([\w -]+)\)", line.strip())
                        self.assertIsNotNone(command, line)
                        asked.append(command.group(1))
                for line in asked:
                    # PRESET, BUILD: a recipe's placeholder.
                    named = {name for name in line.split() if not name.isupper()}
                    self.assertLessEqual(named, builds, line)


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
