#!/usr/bin/env python3
"""Checks of the ELF program that ships: the hardening, linkage and C
library that the documentation claims, read from the file.

    python3 tests/elf_image_test.py --program build/default/idbanner --readelf readelf \\
        --linkage static --libc glibc --machine 62 --loader /lib64/ld-linux-x86-64.so.2 \\
        [--fortify yes --object main.cpp.o] [--build-path DIR...] -v
"""

import re
import subprocess
import sys
from pathlib import Path

import harness
from harness import Group, assert_no_build_path, excerpt, options


def add_options(parser):
    parser.add_argument("--program", help="the built idbanner")
    parser.add_argument("--readelf", help="readelf, GNU's or LLVM's")
    parser.add_argument("--linkage", choices=["static", "dynamic"], help="how it was linked")
    parser.add_argument("--libc", choices=["glibc", "other"], help="the C library it was built on")
    parser.add_argument("--fortify", choices=["yes", "no"],
                        help="whether it was built with _FORTIFY_SOURCE (read from glibc builds)")
    parser.add_argument("--object", help="the object file of its main(), for --fortify")
    parser.add_argument("--machine", type=int,
                        help="the ELF header's machine number of the CPU it was built for")
    parser.add_argument("--loader", help="the dynamic loader that glibc's programs name there")
    parser.add_argument("--build-path", action="append", default=[],
                        help="a path of the build machine that no binary may hold (repeatable)")


class ElfImage(Group):
    needs = ("program", "linkage", "libc", "machine", "loader")
    tools = {"readelf": "binutils"}

    def readelf(self, *args, file=None):
        return subprocess.run([options.readelf, "--wide", *args, file or options.program],
                              capture_output=True, text=True, check=True).stdout

    def test_hardened_and_linked_as_built(self):
        header = self.readelf("--file-header")
        segments = self.readelf("--program-headers")
        dynamic = self.readelf("--dynamic")
        # e_machine, at offset 18 of the header, in the file's byte order (e_ident[5]).
        image = Path(options.program).read_bytes()
        machine = int.from_bytes(image[18:20], "little" if image[5] == 1 else "big")
        stack = re.search(r"^\s*GNU_STACK\s.*?\s([RWE ]{3})\s+0x", segments, re.MULTILINE)
        interpreter = re.search(r"\[Requesting program interpreter: (.*)\]", segments)
        facts = {
            "machine": machine,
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
        static = options.linkage == "static"
        expected = {
            "machine": options.machine,
            "position independent": True,
            "relocations read-only after start-up": True,
            "bound at start-up": True,
            "non-executable stack": True,
            "interpreter": None if static else options.loader,
            # The program calls the C library alone.
            "libraries needed": [] if static else ["libc.so.6"],
        }
        self.assertEqual(facts, expected)

    def test_fortified_as_built(self):
        # glibc's fortification turns the program's fprintf into the checked
        # __fprintf_chk, which the object file of main() then calls.  It is
        # read there, not in the program, which holds whatever the static C
        # library calls too (Debian 13's libc.a calls __fprintf_chk itself).
        # (A stack protector would leave __stack_chk_fail only in a function
        # with a protected frame, and main has none, so it is not read.)
        if options.libc != "glibc" or options.fortify is None or options.object is None:
            self.skipTest("fortification is read from glibc builds, given --fortify and --object")
        symbols = self.readelf("--syms", file=options.object)
        called = set(re.findall(r"\bUND\s+(\S+)$", symbols, re.MULTILINE))
        self.assertEqual(called & {"fprintf", "__fprintf_chk"},
                         {"__fprintf_chk" if options.fortify == "yes" else "fprintf"})

    def test_holds_no_build_machine_path_nor_foreign_c_library(self):
        image = Path(options.program).read_bytes()
        assert_no_build_path(self, image)
        if options.libc != "glibc":
            at = image.find(b"GLIBC")
            self.assertEqual(at, -1, f"glibc code in the program, {excerpt(image, at)}")


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
