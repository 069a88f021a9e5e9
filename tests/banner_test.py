#!/usr/bin/env python3
"""Behaviour tests for idbanner.

Every test starts the built program as a process, the way a shell or a
calling program does, and compares what it writes with the golden file
banner.txt byte for byte.  CTest runs one test class at a time; by hand:

    python3 tests/banner_test.py --program build/default/idbanner -v [Class]

It speaks POSIX's process interface: a Windows build is tested by
windows_test.cpp instead, and only its image (WindowsImage) is read here.
"""

import argparse
import os
import pty
import re
import resource
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent
GOLDEN_PATH = SOURCE_DIR / "tests" / "banner.txt"
GOLDEN = GOLDEN_PATH.read_bytes()

# No run should come near this: the program never waits for anything, so a
# run that reaches it has hung.  It is generous for a slow emulator.
TIMEOUT = 30


def parse_options():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", maxsplit=1)[0])
    parser.add_argument("--program", required=True, help="the built idbanner")
    parser.add_argument("--valgrind", help="valgrind, for MemoryCheck")
    parser.add_argument("--readelf", help="readelf, for ElfImage")
    parser.add_argument("--linkage", choices=["static", "dynamic"], help="for ElfImage")
    parser.add_argument("--libc", choices=["glibc", "other"], help="for ElfImage")
    parser.add_argument("--build-path", action="append", default=[],
                        help="a path of the build machine that no binary may hold (repeatable)")
    parser.add_argument("--objdump", help="the target's objdump, for WindowsImage")
    parser.add_argument("--version", help="the project's version, for WindowsImage")
    return parser.parse_known_args()


# The rest of the command line goes to unittest.
OPTIONS, UNITTEST_ARGS = parse_options()


def write_error(description):
    return b"idbanner: write error: " + description.encode() + b"\n"


def run(args=(), *, command=None, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        env=None, setup=None):
    """Run the program (or command) to completion and return the result."""
    if command is None:
        command = [OPTIONS.program]
    return subprocess.run([*command, *args], stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=env, preexec_fn=setup,
                          timeout=TIMEOUT, check=False)


def pipe():
    """A pipe's read and write ends, as unbuffered files."""
    read_end, write_end = os.pipe()
    return os.fdopen(read_end, "rb", buffering=0), os.fdopen(write_end, "wb", buffering=0)


def pipe_without_reader():
    """The write end of a pipe whose read end is closed."""
    reader, writer = pipe()
    reader.close()
    return writer


class BannerTest(unittest.TestCase):
    def assertBanner(self, result):
        self.assertEqual(result.stdout, GOLDEN)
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
            "one very long argument": ["x" * 100_000],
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
                self.assertBanner(run(env=variables))


class StandardOutput(BannerTest):
    def test_file_holds_exactly_the_banner_on_every_run(self):
        path = self.scratch("banner")
        for _ in range(3):
            with open(path, "wb") as output:
                result = run(stdout=output)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            self.assertEqual(path.read_bytes(), GOLDEN)

    def test_append_mode_appends_one_banner_per_run(self):
        path = self.scratch("log", b"earlier\n")
        for _ in range(2):
            with open(path, "ab") as output:
                result = run(stdout=output)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(path.read_bytes(), b"earlier\n" + GOLDEN * 2)

    def test_banner_leaves_in_one_write(self):
        # A sequenced-packet socket keeps each write apart, so the first
        # packet is the first write; one write means that runs sharing a file
        # or a pipe never split each other's banners.
        ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        with ours, theirs:
            result = run(stdout=theirs)
            theirs.close()
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            self.assertEqual(ours.recv(65536), GOLDEN)
            self.assertEqual(ours.recv(65536), b"")

    def test_terminal(self):
        # The terminal itself turns each newline into CR LF.
        controller, terminal = pty.openpty()
        try:
            result = run(stdout=terminal)
            os.close(terminal)
            terminal = -1
            received = b""
            while True:
                try:
                    chunk = os.read(controller, 4096)
                except OSError:  # the terminal's last holder has closed it
                    break
                if not chunk:
                    break
                received += chunk
        finally:
            if terminal >= 0:
                os.close(terminal)
            os.close(controller)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(received, GOLDEN.replace(b"\n", b"\r\n"))


def limit_file_size(size, *, ignore_sigxfsz=True):
    def setup():
        if ignore_sigxfsz:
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
            # case, opens standard output, setup in the child, description
            ("closed", lambda: None, lambda: os.close(1), "Bad file descriptor"),
            ("full device", lambda: open("/dev/full", "wb"), None, "No space left on device"),
            ("read-only descriptor", lambda: open(GOLDEN_PATH, "rb"), None,
             "Bad file descriptor"),
            ("file-size limit, SIGXFSZ ignored", lambda: open(self.scratch("out"), "wb"),
             limit_file_size(0), "File too large"),
        ]
        for case, open_output, setup, description in cases:
            with self.subTest(case):
                output = open_output()
                try:
                    result = run(stdout=output, setup=setup)
                finally:
                    if output is not None:
                        output.close()
                self.assertWriteError(result, description)

    def test_banner_cut_short_by_a_file_size_limit(self):
        path = self.scratch("out")
        with open(path, "wb") as output:
            result = run(stdout=output, setup=limit_file_size(50))
        self.assertWriteError(result, "File too large")
        self.assertEqual(path.read_bytes(), GOLDEN[:50])

    def test_default_signals_end_the_program(self):
        # As for any program: a reader gone raises SIGPIPE, a file-size limit
        # SIGXFSZ, and either one's default action ends the process, silently.
        cases = {
            "reader gone": (pipe_without_reader, None, signal.SIGPIPE),
            "file-size limit": (lambda: open(self.scratch("out"), "wb"),
                                limit_file_size(0, ignore_sigxfsz=False), signal.SIGXFSZ),
        }
        for case, (open_output, setup, sig) in cases.items():
            with self.subTest(case):
                with open_output() as output:
                    result = run(stdout=output, setup=setup)
                self.assertEqual((result.returncode, result.stderr), (-sig, b""))

    def test_reader_gone_with_sigpipe_ignored_is_a_write_error(self):
        with pipe_without_reader() as writer:
            result = run(stdout=writer,
                         setup=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        self.assertWriteError(result, "Broken pipe")


class MemoryCheck(BannerTest):
    """valgrind's memcheck over the program."""

    def memcheck(self, log):
        return [OPTIONS.valgrind, "--quiet", "--error-exitcode=99", "--leak-check=full",
                "--errors-for-leak-kinds=definite,indirect", f"--log-file={log}",
                OPTIONS.program]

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


class Documentation(unittest.TestCase):
    """The README and the manual page show the banner exactly as it is written."""

    def test_readme_shows_the_banner(self):
        readme = (SOURCE_DIR / "README.md").read_text(encoding="utf-8")
        shown = re.search(r"^```\n(.*?)^```$", readme, re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(shown, "no code block in README.md")
        self.assertEqual(shown.group(1).encode(), GOLDEN)

    def test_manual_page_shows_the_banner(self):
        page = (SOURCE_DIR / "man" / "idbanner.1.in").read_text(encoding="utf-8")
        shown = re.search(r"^\.nf\n(.*?)^\.fi$", page, re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(shown, "no .nf block in the manual page")
        # The block holds no roff escape but \- for a plain hyphen-minus.
        self.assertNotRegex(shown.group(1).replace("\\-", ""), r"\\")
        self.assertEqual(shown.group(1).replace("\\-", "-").encode(), GOLDEN)


def build_paths_in(image):
    return [path for path in OPTIONS.build_path if path.encode() in image]


class ElfImage(unittest.TestCase):
    """The hardening and linkage that the README claims, read from the program."""

    # The dynamic loader that a dynamic program names, by machine.
    INTERPRETERS = {"Advanced Micro Devices X86-64": "/lib64/ld-linux-x86-64.so.2",
                    "AArch64": "/lib/ld-linux-aarch64.so.1"}

    def readelf(self, *options):
        return subprocess.run([OPTIONS.readelf, "--wide", *options, OPTIONS.program],
                              capture_output=True, text=True, check=True).stdout

    def test_hardened_and_linked_as_built(self):
        header = self.readelf("--file-header")
        segments = self.readelf("--program-headers")
        dynamic = self.readelf("--dynamic")
        machine = re.search(r"Machine:\s+(.*)", header).group(1).strip()
        stack = re.search(r"^\s*GNU_STACK\s.*?\s([RWE ]{3})\s+0x", segments, re.MULTILINE)
        interpreter = re.search(r"\[Requesting program interpreter: (.*)\]", segments)
        facts = {
            # GNU readelf and llvm-readelf name the type differently.
            "position independent": re.search(r"Type:\s+DYN\b", header) is not None
                                    and re.search(r"FLAGS_1.*\bPIE\b", dynamic) is not None,
            "relocations read-only after start-up": re.search(r"^\s*GNU_RELRO\s", segments,
                                                              re.MULTILINE) is not None,
            "bound at start-up": re.search(r"\(FLAGS\).*\bBIND_NOW\b", dynamic) is not None,
            "non-executable stack": stack is not None and "E" not in stack.group(1),
            "interpreter": interpreter.group(1) if interpreter else None,
            "libraries needed": re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic),
        }
        static = OPTIONS.linkage == "static"
        expected = {
            "position independent": True,
            "relocations read-only after start-up": True,
            "bound at start-up": True,
            "non-executable stack": True,
            "interpreter": None if static else self.INTERPRETERS.get(machine),
            "libraries needed": [] if static else facts["libraries needed"],
        }
        self.assertEqual(facts, expected)
        if not static:
            self.assertIn("libc.so.6", facts["libraries needed"])

    def test_holds_no_build_machine_path_nor_foreign_c_library(self):
        image = Path(OPTIONS.program).read_bytes()
        self.assertEqual(build_paths_in(image), [])
        if OPTIONS.libc != "glibc":
            self.assertNotIn(b"GLIBC", image)


class WindowsImage(unittest.TestCase):
    """The .exe is a 64-bit console program that runs on a bare Windows and
    says which version it is."""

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

    def test_version_resource(self):
        image = Path(OPTIONS.program).read_bytes()
        # VS_FIXEDFILEINFO: its signature, then the structure's version, then
        # the file and product versions as four 16-bit parts each.
        at = image.find(struct.pack("<I", 0xFEEF04BD))
        self.assertNotEqual(at, -1, "no VS_FIXEDFILEINFO")
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", image, at + 8)
        expected = [int(part) for part in OPTIONS.version.split(".")] + [0]
        for ms, ls in ((file_ms, file_ls), (product_ms, product_ls)):
            self.assertEqual([ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF], expected)
        # The strings that Properties shows, as UTF-16 keys and values.
        for key, value in {"FileVersion": OPTIONS.version, "ProductVersion": OPTIONS.version,
                           "ProductName": "idbanner",
                           "FileDescription": "idbanner: print a fixed eight-line identification banner",
                           "LegalCopyright": "Copyright (c) 2026 the idbanner authors, MIT License"
                           }.items():
            with self.subTest(key):
                pattern = (re.escape(key.encode("utf-16-le")) + b"(?:\0\0)+" +
                           re.escape(value.encode("utf-16-le")) + b"\0\0")
                self.assertRegex(image, pattern)

    def test_holds_no_build_machine_path(self):
        self.assertEqual(build_paths_in(Path(OPTIONS.program).read_bytes()), [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *UNITTEST_ARGS])
