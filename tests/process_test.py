#!/usr/bin/env python3
"""Behaviour tests for idbanner on POSIX systems, each case running the
built program as a process, as a shell or a calling program does.

    python3 tests/process_test.py --program build/default/idbanner -v [GROUP...]

Most cases compare what it writes with the golden file byte for byte.  A
Windows build is tested as a Windows parent would, by tests/windows/.
"""

import errno
import os
import pty
import re
import shutil
import resource
import signal
import socket
import sys
import tempfile
import unittest
from pathlib import Path

import harness
from harness import GOLDEN, GOLDEN_PATH, Group, options, write_error


def add_options(parser):
    parser.add_argument("--program", help="the built idbanner")
    parser.add_argument("--linkage", choices=["static", "dynamic"],
                        help="how the program was linked, for Loader")
    parser.add_argument("--libc", choices=["glibc", "other"],
                        help="the C library it was built on, for PrivilegedRun")
    parser.add_argument("--launcher", action="append", default=[],
                        help="a word of the command that runs the program, such as a CPU "
                             "emulator, in front of it (repeatable)")
    parser.add_argument("--valgrind", help="valgrind, for MemoryCheck")
    parser.add_argument("--strace", help="strace, for TerminalWrite")
    parser.add_argument("--memcheck-program",
                        help="what MemoryCheck runs, where valgrind cannot follow the program "
                             "(default: the program)")


def run(args=(), *, command=None, env=None, setup=None, **kwargs):
    """Run the program (or command) to completion and return the result."""
    if command is None:
        command = [*options.launcher, options.program]
    return harness.run([*command, *args], env=env, preexec_fn=setup, **kwargs)


def pipe():
    """A pipe's read and write ends, as unbuffered files."""
    read_end, write_end = os.pipe()
    return os.fdopen(read_end, "rb", buffering=0), os.fdopen(write_end, "wb", buffering=0)


def pipe_without_reader():
    """The write end of a pipe whose read end is closed."""
    reader, writer = pipe()
    reader.close()
    return writer


def open_pty():
    """A pseudo-terminal's two sides, or a skip where the machine has none
    (a build root without devpts)."""
    try:
        return pty.openpty()
    except OSError as error:
        raise unittest.SkipTest(f"no pseudo-terminal here: {error}") from error


def terminal_without_controller():
    """A terminal whose controlling side has closed: writes to it fail (EIO)."""
    controller, terminal = open_pty()
    os.close(controller)
    return os.fdopen(terminal, "wb", buffering=0)


def limit_file_size(size, *, ignore_sigxfsz=True):
    def setup():
        if ignore_sigxfsz:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return setup


def close_of_standard_output_fails():
    """A setup under which close(1) fails with EIO and closes nothing, by a
    seccomp filter (libseccomp's, which names the system call on this
    machine) that the program inherits across exec, static or not.  Under a
    user-mode emulator, the emulator's own calls are this machine's."""
    import seccomp  # python3-seccomp; FailingClose skips without it

    rules = seccomp.SyscallFilter(defaction=seccomp.ALLOW)
    rules.add_rule(seccomp.ERRNO(errno.EIO), "close", seccomp.Arg(0, seccomp.EQ, 1))
    return rules.load


def seccomp_refusal():
    """Why this machine loads no seccomp filter, or None where it does: tried
    in a child, which exits at once.  qemu-user, for one, has no seccomp(2)."""
    reader, writer = os.pipe()
    child = os.fork()
    if child == 0:
        try:
            os.close(reader)
            close_of_standard_output_fails()()
        except BaseException as error:  # whatever it is, the parent reports it
            os.write(writer, f"{type(error).__name__}: {error}".encode())
        finally:
            os._exit(0)
    os.close(writer)
    with os.fdopen(reader, "rb") as messages:
        refusal = messages.read().decode(errors="replace")
    os.waitpid(child, 0)
    return refusal or None


class ProgramGroup(Group):
    needs = ("program",)

    def assertBanner(self, result):
        self.assertEqual(result.stdout, GOLDEN)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)

    def assertWriteError(self, result, description=None):
        """Status 1 and one line on stderr.  The reason is the C library's
        text: checked exactly where every C library words it alike, else
        for its form (the prefix, a reason, one line)."""
        if description is not None:
            self.assertEqual(result.stderr, write_error(description))
        else:
            prefix = write_error("")[:-1]
            reason = result.stderr[len(prefix):-1]
            self.assertTrue(result.stderr.startswith(prefix) and result.stderr.endswith(b"\n")
                            and reason.strip() and b"\n" not in reason,
                            f"not one write-error line: {result.stderr!r}")
        self.assertEqual(result.returncode, 1)

    def scratch(self, name, content=b""):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        path = Path(directory.name) / name
        path.write_bytes(content)
        return path


class PlainRun(ProgramGroup):
    """A plain run writes the banner and succeeds."""

    def test_writes_the_banner_and_succeeds(self):
        self.assertBanner(run())


class Arguments(ProgramGroup):
    """No argument changes what the program writes."""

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


class StandardInput(ProgramGroup):
    """Standard input is never read or waited for, whatever it is.  (At end
    of file, /dev/null, is how every other case runs it.)"""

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
        controller, terminal = open_pty()
        try:
            self.assertBanner(run(stdin=terminal))
        finally:
            os.close(terminal)
            os.close(controller)


class Environment(ProgramGroup):
    """No environment variable changes what the program writes."""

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


class Loader(ProgramGroup):
    """What the documentation says of the dynamic loader: a dynamic program's
    loader reads the LD_* variables, as for every dynamic program.  A static
    program has no loader; static glibc's start-up reads some of the same
    variables, and GLIBC_TUNABLES, itself, and none of them changes a byte
    of what it writes."""

    needs = ("program", "linkage")

    # Each variable that README's "Limits" names for static glibc's start-up
    # or for a dynamic loader, set as a user might.
    STARTUP_VARIABLES = {
        "LD_TRACE_LOADED_OBJECTS": "1", "LD_LIBRARY_PATH": "/nonexistent", "LD_BIND_NOW": "1",
        "LD_BIND_NOT": "1", "LD_WARN": "1", "LD_DYNAMIC_WEAK": "1",
        "LD_PROFILE_OUTPUT": "/nonexistent", "LD_SHOW_AUXV": "1", "LD_PRELOAD": "/nonexistent.so",
        "GLIBC_TUNABLES": "glibc.malloc.check=3:glibc.malloc.perturb=165:glibc.cpu.hwcaps=-AVX2",
    }

    def test_loader_variables(self):
        if options.linkage == "static":
            for name, value in self.STARTUP_VARIABLES.items():
                with self.subTest(name):
                    self.assertBanner(run(env={name: value}))
        else:
            # The loader lists the libraries instead of running the program.
            result = run(env={"LD_TRACE_LOADED_OBJECTS": "1"})
            self.assertIn(b"libc.so.6", result.stdout)
            self.assertNotIn(GOLDEN, result.stdout)
            self.assertEqual(result.returncode, 0)


class PrivilegedRun(ProgramGroup):
    """What the documentation says of a privileged run (setuid here) with
    standard output closed: the C library reopens the descriptor before the
    program starts; glibc so that writes fail, musl on /dev/null, so that the
    banner is lost and the run succeeds."""

    needs = ("program", "libc")

    def test_closed_standard_output(self):
        if options.launcher:
            self.skipTest("under a user-mode emulator the program is not run setuid: "
                          "the kernel starts the emulator")
        if os.geteuid() != 0:
            self.skipTest("needs root, to make a setuid copy run by another user")
        directory = tempfile.mkdtemp(dir=harness.shared_place(setuid=True))
        self.addCleanup(shutil.rmtree, directory)
        os.chmod(directory, 0o755)
        program = Path(directory) / "idbanner"
        shutil.copy(options.program, program)
        os.chmod(program, 0o4755)

        def as_nobody_without_stdout():
            os.setgid(65534)
            os.setuid(65534)
            os.close(1)
        result = run(command=[str(program)], stdout=None, setup=as_nobody_without_stdout)
        if options.libc == "glibc":
            self.assertWriteError(result, "Bad file descriptor")
        else:
            self.assertEqual((result.returncode, result.stderr), (0, b""))


class StandardOutput(ProgramGroup):
    """A file, an appended file and a terminal get the banner whole, and a
    socket gets it in one write."""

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
        controller, terminal = open_pty()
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


class WriteErrors(ProgramGroup):
    """Output that cannot be written is an error: status 1 and one line."""

    def test_failing_standard_output(self):
        cases = [
            # case, opens standard output, setup in the child, description
            # (None where C libraries word the error differently)
            ("closed", lambda: None, lambda: os.close(1), "Bad file descriptor"),
            ("full device", lambda: open("/dev/full", "wb"), None, "No space left on device"),
            ("read-only descriptor", lambda: open(GOLDEN_PATH, "rb"), None,
             "Bad file descriptor"),
            ("file-size limit, SIGXFSZ ignored", lambda: open(self.scratch("out"), "wb"),
             limit_file_size(0), "File too large"),
            ("terminal hung up (EIO)", terminal_without_controller, None, None),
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

    def test_file_size_limit_boundary(self):
        # The file keeps what fits, and only a banner that fits whole succeeds.
        for limit in (50, len(GOLDEN) - 1, len(GOLDEN)):
            with self.subTest(limit=limit):
                path = self.scratch("out")
                with open(path, "wb") as output:
                    result = run(stdout=output, setup=limit_file_size(limit))
                if limit < len(GOLDEN):
                    self.assertWriteError(result, "File too large")
                else:
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(path.read_bytes(), GOLDEN[:limit])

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


class FailingClose(ProgramGroup):
    """A close that fails after the bytes have left is a write error too."""

    modules = {"seccomp": "python3-seccomp"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        refusal = seccomp_refusal()
        if refusal:
            raise unittest.SkipTest(f"this machine loads no seccomp filter ({refusal})")

    def test_failing_close_after_the_bytes_have_left(self):
        path = self.scratch("out")
        with open(path, "wb") as output:
            result = run(stdout=output, setup=close_of_standard_output_fails())
        self.assertWriteError(result)
        self.assertEqual(path.read_bytes(), GOLDEN)


class TerminalWrite(ProgramGroup):
    """The banner reaches a terminal in one write too, where C libraries
    buffer by line unless told otherwise: counted by strace."""

    needs = ("program",)
    tools = {"strace": "strace"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # strace needs ptrace(2), which qemu-user and some containers refuse:
        # tried on Python itself, as nothing of the program's can show.
        tried = run(command=[options.strace, "-qq", "-o", os.devnull, sys.executable, "-c", ""])
        if tried.returncode != 0:
            refusal = tried.stderr.decode(errors="replace").strip().splitlines() or ["no message"]
            raise unittest.SkipTest(f"strace cannot trace here: {refusal[0]}")

    def test_banner_leaves_in_one_write(self):
        log = self.scratch("strace.log")
        controller, terminal = open_pty()
        try:
            result = run(command=[options.strace, "-f", "-qq", "-e", "trace=write,writev",
                                  "-e", "signal=none", "-o", str(log), *options.launcher,
                                  options.program],
                         stdout=terminal)
        finally:
            os.close(terminal)
            os.close(controller)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        writes = [line for line in log.read_text().splitlines()
                  if re.search(r"\bwritev?\(1,", line)]
        self.assertEqual(len(writes), 1, "\n".join(writes))


class MemoryCheck(ProgramGroup):
    """valgrind's memcheck over the program."""

    needs = ("program",)
    tools = {"valgrind": "valgrind"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if options.launcher:
            raise unittest.SkipTest("valgrind cannot follow a program through a user-mode emulator")

    def memcheck(self, log):
        return [options.valgrind, "--quiet", "--error-exitcode=99", "--leak-check=full",
                "--errors-for-leak-kinds=definite,indirect", f"--log-file={log}",
                options.memcheck_program or options.program]

    def test_clean_when_written(self):
        log = self.scratch("memcheck.log")
        self.assertBanner(run(command=self.memcheck(log)))
        self.assertEqual(log.read_text(), "")

    def test_clean_on_write_error(self):
        log = self.scratch("memcheck.log")
        with open("/dev/full", "wb") as full:
            result = run(command=self.memcheck(log), stdout=full)
        self.assertWriteError(result, "No space left on device")
        self.assertEqual(log.read_text(), "")


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
