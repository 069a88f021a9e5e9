#!/usr/bin/env python3
"""Behaviour tests for idbanner.

Every test starts the built program as a process, the way a shell or a
calling program does, and compares what it writes with the golden file
banner.txt byte for byte.  CTest runs one test class at a time; by hand:

    python3 tests/banner_test.py --program build/default/idbanner -v [Class]

The harness needs a POSIX host.  A Windows program is run through its
launcher (--launcher /usr/lib/wine/wine64 --windows); it writes the banner
with CRLF newlines, and the cases that need POSIX signals, descriptors or
resource limits are left out for it.
"""

import argparse
import os
import pty
import resource
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

GOLDEN_PATH = Path(__file__).resolve().parent / "banner.txt"
GOLDEN = GOLDEN_PATH.read_bytes()

# No run should come near this: the program never waits for anything, so a
# run that reaches it has hung.  It is generous for a slow emulator.
TIMEOUT = 30


def parse_options():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", maxsplit=1)[0])
    parser.add_argument("--program", required=True, help="the built idbanner")
    parser.add_argument("--launcher", action="append", default=[],
                        help="a word of the command that runs the program (repeatable)")
    parser.add_argument("--windows", action="store_true",
                        help="the program is a Windows one: CRLF text, no POSIX-only cases")
    parser.add_argument("--valgrind", help="valgrind, for MemoryCheck")
    parser.add_argument("--dynamic", help="a dynamically linked idbanner, for MemoryCheck")
    parser.add_argument("--objdump", help="the target's objdump, for WindowsImage")
    return parser.parse_known_args()


# The rest of the command line goes to unittest.
OPTIONS, UNITTEST_ARGS = parse_options()


def text(data):
    """The bytes a program writes for data in its platform's text mode."""
    return data.replace(b"\n", b"\r\n") if OPTIONS.windows else data


def write_error(description):
    return text(b"idbanner: write error: " + description.encode() + b"\n")


def run(args=(), *, command=None, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        env=None, setup=None):
    """Run the program (or command) to completion and return the result."""
    if command is None:
        command = [*OPTIONS.launcher, OPTIONS.program]
    return subprocess.run([*command, *args], stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=env, preexec_fn=setup,
                          timeout=TIMEOUT, check=False)


def loader_environment():
    """What the emulator needs of the environment (the WINE* variables that
    the test set), which is not the program's."""
    if not OPTIONS.windows:
        return {}
    return {name: value for name, value in os.environ.items() if name.startswith("WINE")}


def pipe():
    """A pipe's read and write ends, as unbuffered files."""
    read_end, write_end = os.pipe()
    return os.fdopen(read_end, "rb", buffering=0), os.fdopen(write_end, "wb", buffering=0)


class BannerTest(unittest.TestCase):
    def assertBanner(self, result):
        self.assertEqual(result.stdout, text(GOLDEN))
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)

    def scratch(self, name, content=b""):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        path = Path(directory.name) / name
        path.write_bytes(content)
        return path


class PlainRun(BannerTest):
    def test_writes_the_banner_and_succeeds(self):
        self.assertBanner(run())


class Arguments(BannerTest):
    def test_no_argument_changes_anything(self):
        # Windows caps a whole command line at 32,767 characters.
        long = 30_000 if OPTIONS.windows else 100_000
        cases = {
            "help and version options": ["--help", "--version", "-h", "-V", "-?", "/?"],
            "a lone dash": ["-"],
            "end of options": ["--", "--help"],
            "empty strings": ["", ""],
            "words with spaces": ["two words", "  padded  ", "tab\tand\nnewline"],
            "file names": ["banner.txt", "/etc/passwd", "no/such/file", "*"],
            "format directives": ["%s%s%n", "%d", "{}"],
            "non-ASCII text": ["Grüße", "日本語"],
            "bytes that are not UTF-8": [b"\xff\xfe", b"caf\xe9"],
            "thousands of arguments": [str(n) for n in range(5000)],
            "one very long argument": ["x" * long],
        }
        for case, args in cases.items():
            with self.subTest(case):
                self.assertBanner(run(args))


class StandardInput(BannerTest):
    def test_end_of_file(self):
        self.assertBanner(run(stdin=subprocess.DEVNULL))

    def test_closed(self):
        self.assertBanner(run(stdin=None, setup=lambda: os.close(0)))

    def test_idle_pipe_is_neither_waited_for_nor_read(self):
        reader, writer = pipe()
        with reader, writer:
            writer.write(b"waiting\n")
            self.assertBanner(run(stdin=reader))
            writer.close()
            self.assertEqual(reader.read(), b"waiting\n")

    def test_file_is_not_read(self):
        with open(self.scratch("input", b"waiting\n"), "rb", buffering=0) as source:
            self.assertBanner(run(stdin=source))
            self.assertEqual(source.tell(), 0)

    def test_idle_terminal(self):
        controller, terminal = pty.openpty()
        try:
            self.assertBanner(run(stdin=terminal))
        finally:
            os.close(terminal)
            os.close(controller)


class Environment(BannerTest):
    def test_no_variable_changes_anything(self):
        cases = {
            "emptied": {},
            "unusual locale": {"LANG": "tr_TR.UTF-8", "LC_ALL": "xx_XX.bogus", "LANGUAGE": "fr"},
            "C locale": {"LC_ALL": "C", "LANG": "C"},
            "odd variables": {"POSIXLY_CORRECT": "1", "TERM": "dumb", "COLUMNS": "5",
                              "TZ": "Pacific/Kiritimati", "HOME": "/nonexistent"},
        }
        for case, variables in cases.items():
            with self.subTest(case):
                self.assertBanner(run(env={**loader_environment(), **variables}))


class FileOutput(BannerTest):
    def test_file_holds_exactly_the_banner_on_every_run(self):
        path = self.scratch("banner")
        for _ in range(3):
            with open(path, "wb") as output:
                result = run(stdout=output)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            self.assertEqual(path.read_bytes(), text(GOLDEN))

    def test_append_mode_appends_one_banner_per_run(self):
        path = self.scratch("log", b"earlier\n")
        for _ in range(2):
            with open(path, "ab") as output:
                result = run(stdout=output)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(path.read_bytes(), b"earlier\n" + text(GOLDEN) * 2)


def limit_file_size(size):
    def setup():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return setup


class WriteErrors(BannerTest):
    """Output that cannot be written is an error: status 1 and one line."""

    def assertWriteError(self, result, description):
        self.assertEqual(result.stderr, write_error(description))
        self.assertEqual(result.returncode, 1)

    def test_failing_standard_output(self):
        cases = [
            # case, opens standard output, setup in the child, description, POSIX only
            ("closed", lambda: None, lambda: os.close(1), "Bad file descriptor", False),
            ("full device", lambda: open("/dev/full", "wb"), None,
             "No space left on device", False),
            ("read-only descriptor", lambda: open(GOLDEN_PATH, "rb"), None,
             "Bad file descriptor", True),
            ("file-size limit", lambda: open(self.scratch("out"), "wb"), limit_file_size(0),
             "File too large", True),
        ]
        for case, open_output, setup, description, posix_only in cases:
            if posix_only and OPTIONS.windows:
                continue
            with self.subTest(case):
                output = open_output()
                try:
                    result = run(stdout=output, setup=setup)
                finally:
                    if output is not None:
                        output.close()
                self.assertWriteError(result, description)

    @unittest.skipIf(OPTIONS.windows, "POSIX resource limit")
    def test_banner_cut_short_by_a_file_size_limit(self):
        path = self.scratch("out")
        with open(path, "wb") as output:
            result = run(stdout=output, setup=limit_file_size(50))
        self.assertWriteError(result, "File too large")
        self.assertEqual(path.read_bytes(), GOLDEN[:50])

    @unittest.skipIf(OPTIONS.windows, "POSIX signal")
    def test_reader_gone_ends_the_program_by_sigpipe(self):
        reader, writer = pipe()
        reader.close()
        with writer:
            result = run(stdout=writer)
        self.assertEqual((result.returncode, result.stderr), (-signal.SIGPIPE, b""))

    @unittest.skipIf(OPTIONS.windows, "POSIX signal")
    def test_reader_gone_with_sigpipe_ignored_is_a_write_error(self):
        reader, writer = pipe()
        reader.close()
        with writer:
            result = run(stdout=writer,
                         setup=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        self.assertWriteError(result, "Broken pipe")


class MemoryCheck(BannerTest):
    """valgrind's memcheck over a dynamically linked build of the program."""

    def memcheck(self, log):
        return [OPTIONS.valgrind, "--quiet", "--error-exitcode=99", "--leak-check=full",
                "--errors-for-leak-kinds=definite,indirect", f"--log-file={log}",
                OPTIONS.dynamic]

    def test_clean_when_written(self):
        log = self.scratch("memcheck.log")
        self.assertBanner(run(command=self.memcheck(log)))
        self.assertEqual(log.read_text(), "")

    def test_clean_on_write_error(self):
        log = self.scratch("memcheck.log")
        with open("/dev/full", "wb") as full:
            result = run(command=self.memcheck(log), stdout=full)
        self.assertEqual(result.stderr, write_error("No space left on device"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(log.read_text(), "")


class WindowsImage(unittest.TestCase):
    """The .exe is a 64-bit console program that runs on a bare Windows."""

    # Windows' own DLLs; a MinGW runtime DLL (libstdc++, libgcc_s, libwinpthread,
    # libssp) would be missing there.
    SYSTEM_DLLS = {"kernel32.dll", "advapi32.dll", "msvcrt.dll", "ucrtbase.dll"}

    def test_pe32_plus_x86_64_console_importing_only_system_dlls(self):
        headers = subprocess.run([OPTIONS.objdump, "-p", OPTIONS.program], capture_output=True,
                                 text=True, check=True).stdout
        lines = [line.strip() for line in headers.splitlines() if line.strip()]
        fields = [line.split(maxsplit=1) for line in lines]
        self.assertIn("file format pei-x86-64", headers)
        self.assertIn(["Magic", "020b\t(PE32+)"], fields)
        self.assertIn(["Subsystem", "00000003\t(Windows CUI)"], fields)
        dlls = {line.split(":", 1)[1].strip().lower()
                for line in lines if line.startswith("DLL Name:")}
        self.assertTrue(dlls, "no imports found")
        self.assertLessEqual(dlls, self.SYSTEM_DLLS)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *UNITTEST_ARGS])
