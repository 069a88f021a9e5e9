"""What the test files share, and main(), which gives every test file the
same command line:

    python3 tests/FILE.py [--list-groups] [OPTIONS] [-v] [GROUP...]

A group is a test class.  --list-groups prints the groups whose options
were given, so that CTest registers no group that could only skip.  A
group whose Python module or tool is missing skips, so CTest shows it
skipped.  A run of named groups that all skip exits with SKIPPED.
CTest's summary says no more, so --skips FILE writes why each case
skipped.  Imports nothing that only POSIX has.
"""

import argparse
import importlib
import os
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent
GOLDEN_PATH = SOURCE_DIR / "tests" / "banner.txt"
GOLDEN = GOLDEN_PATH.read_bytes()


def entries(path):
    """The lines of one of the project's list files (packaging/modes, say),
    less its comments and blank lines."""
    return [line for line in Path(path).read_text().splitlines()
            if line and not line.startswith("#")]


# Every tool that a test runs and reads (readelf, dpkg, groff) speaks in the
# C locale, whatever the caller's: their words are what the tests match.
# LANGUAGE would still pick the messages' language under another locale.
os.environ["LC_ALL"] = "C"
os.environ.pop("LANGUAGE", None)

# The modes of what an install and a package hold (packaging/modes):
# directories and programs, then every other file.
EXECUTABLE_MODE, FILE_MODE = (int(line, 8) for line in entries(SOURCE_DIR / "packaging" / "modes"))
# The banner as a Windows program writes it in text mode: CR LF newlines.
GOLDEN_CRLF = GOLDEN.replace(b"\n", b"\r\n")

# No run should come near this: the program never waits for anything, so a
# run that reaches it has hung.  It is generous for a slow emulator.
TIMEOUT = 30

# The exit status of a run whose every group was skipped (Automake's).
SKIPPED = 77

# The parsed command line, filled in by main().
options = argparse.Namespace()


def write_error(description):
    return b"idbanner: write error: " + description.encode() + b"\n"


def run(command, *, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, **kwargs):
    """Run a command to completion, standard error captured."""
    return subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          timeout=TIMEOUT, check=False, **kwargs)


def check(command, **kwargs):
    """Run a command that must succeed; its output, or a failure showing it."""
    result = subprocess.run(command, capture_output=True, text=True, check=False, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{command} failed ({result.returncode}):\n"
                             f"{result.stdout[-2000:]}{result.stderr[-2000:]}")
    return result.stdout


def excerpt(data, at, width=40):
    """A short piece of a binary around offset at, for a failure message."""
    return f"at offset {at}: {data[max(at - width, 0):at + width]!r}"


def assert_no_build_path(test, image):
    """No path of the build machine (--build-path) is in the binary image."""
    for path in getattr(options, "build_path", []):
        at = image.find(path.encode())
        test.assertEqual(at, -1, f"{path} is in the program, {excerpt(image, at)}")


def shared_place(setuid=False):
    """The first of the temporary directory, the working directory and
    /var/tmp that every user can reach (and, with setuid, whose file system
    honours setuid); or a skip saying why none is.  A private TMPDIR
    (libpam-tmpdir's, mode 0700) and a /tmp mounted nosuid are both common."""
    refusals = []
    for place in dict.fromkeys([tempfile.gettempdir(), os.getcwd(), "/var/tmp"]):
        place = Path(place).resolve()
        if not place.is_dir():
            continue
        closed = [str(directory) for directory in [place, *place.parents]
                  if not os.stat(directory).st_mode & stat.S_IXOTH]
        if closed:
            refusals.append(f"{closed[-1]} lets no other user reach {place}")
        elif setuid and os.statvfs(place).f_flag & os.ST_NOSUID:
            refusals.append(f"{place} is on a file system mounted nosuid")
        else:
            return place
    raise unittest.SkipTest("no place that another user can reach: " + "; ".join(refusals))


class Group(unittest.TestCase):
    """A group of cases; it runs only where the options it needs were given,
    and skips where a Python module it needs is missing."""

    needs = ()  # the options (their attribute names) without which it cannot run
    modules = {}  # the Python modules it needs, each with the package that brings it
    tools = {}  # the options naming a tool it runs, which configure found or not, each
    # with the package that brings the tool: without one it is registered all the same, and skips

    @classmethod
    def setUpClass(cls):
        missing = [name for name in cls.needs if getattr(options, name, None) in (None, [])]
        if missing:
            raise unittest.SkipTest("needs " + ", ".join(
                "--" + name.replace("_", "-") for name in missing))
        # The shipped program is there only where cpack made the artifacts
        # (tests/unpack.py): a distributor's build may make none.
        program = getattr(options, "program", None)
        if "program" in cls.needs and not Path(program).exists():
            raise unittest.SkipTest(f"no {program}: this build made no artifact to take it from")
        for tool, package in cls.tools.items():
            if getattr(options, tool, None) is None:
                raise unittest.SkipTest(f"configure found no {tool} ({package})")
        for module, package in cls.modules.items():
            try:
                importlib.import_module(module)
            except ImportError:
                raise unittest.SkipTest(f"{sys.executable} has no {module} module ({package})")


def write_skips(path, skipped):
    """A line for each skipped case: its reason, after the case's name where
    the group itself ran (a group skipped whole has no case of its own)."""
    lines = []
    for test, reason in skipped:
        # A subtest's skip: its case, and the subtest's own description.
        case = getattr(getattr(test, "test_case", test), "_testMethodName", None)
        if case and hasattr(test, "test_case"):
            case += " " + test._subDescription()
        lines.append(f"{case}: {reason}" if case else reason)
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    Path(path).write_text("".join(line + "\n" for line in lines))


def main(add_options=None):
    """Parse the file's options, then list or run its groups."""
    module = sys.modules["__main__"]
    if "--list-groups" in sys.argv[1:]:
        # Only whether each option is given counts here: CTest passes the
        # options unevaluated (generator expressions), so they are not parsed.
        given = {argument[2:].split("=")[0].replace("-", "_")
                 for argument in sys.argv[1:] if argument.startswith("--")}
        for name, value in vars(module).items():
            # A group has cases of its own; a class that only serves groups has none.
            if isinstance(value, type) and issubclass(value, Group) and \
                    any(attribute.startswith("test") for attribute in vars(value)) and \
                    set(value.needs) <= given:
                print(name)
        return 0
    parser = argparse.ArgumentParser(description=(module.__doc__ or "").split("\n\n")[0])
    parser.add_argument("--list-groups", action="store_true",
                        help="print the groups that the other options can serve, and exit")
    parser.add_argument("--skips", help="write to this file why each skipped case skipped")
    if add_options:
        add_options(parser)
    known, rest = parser.parse_known_args()
    vars(options).update(vars(known))

    program = unittest.main(module=module, argv=[sys.argv[0], *rest], exit=False)
    result = program.result
    if options.skips and result.skipped:
        write_skips(options.skips, result.skipped)
    if not result.wasSuccessful():
        return 1
    named_groups = any(not arg.startswith("-") for arg in rest)
    if named_groups and result.testsRun <= len(result.skipped):
        return SKIPPED
    return 0
