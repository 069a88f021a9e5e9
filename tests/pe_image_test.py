#!/usr/bin/env python3
"""Checks of the Windows program that ships, read from the PE file itself:
a 64-bit console program with the platform's hardening flags, importing
only Windows' own kernel and its C runtime, with its version resource.
Pure Python, so it runs on any host:

    python3 tests/pe_image_test.py --program idbanner.exe --runtime msvcrt --guard-cf no \\
        --version VERSION [--build-path DIR...] -v
"""

import re
import struct
import sys
from pathlib import Path

import harness
from harness import Group, assert_no_build_path, options

MACHINE_AMD64 = 0x8664
PE32_PLUS = 0x20B
SUBSYSTEM_CONSOLE = 3
# IMAGE_DLLCHARACTERISTICS_*: what MSVC's linker sets by default for a
# 64-bit console program.
HARDENING_FLAGS = {
    "HIGH_ENTROPY_VA": 0x0020,
    "DYNAMIC_BASE": 0x0040,
    "NX_COMPAT": 0x0100,
    "TERMINAL_SERVER_AWARE": 0x8000,
}
# Control-flow guard, which the MSVC build asks for (/guard:cf) and GNU ld
# does not set.
GUARD_CF = 0x4000
# Whether a set of DLLs is that of the C runtime the program was built
# against: msvcrt's one DLL, the Universal CRT's API sets (or ucrtbase
# itself), or none for a static runtime.
RUNTIME_DLLS = {
    "msvcrt": lambda dlls: dlls == {"msvcrt.dll"},
    "ucrt": lambda dlls: bool(dlls) and all(
        dll.startswith("api-ms-win-crt-") or dll == "ucrtbase.dll" for dll in dlls),
    "static": lambda dlls: not dlls,
}


def add_options(parser):
    parser.add_argument("--program", help="the built idbanner.exe")
    parser.add_argument("--runtime", choices=sorted(RUNTIME_DLLS),
                        help="the C runtime it was built against")
    parser.add_argument("--version", help="the project's version, for the version resource")
    parser.add_argument("--guard-cf", choices=["yes", "no"],
                        help="whether it was built with control-flow guard")
    parser.add_argument("--build-path", action="append", default=[],
                        help="a path of the build machine that no binary may hold (repeatable)")


class PortableExecutable:
    """The headers and imports of a PE file."""

    def __init__(self, image):
        self.image = image
        pe = struct.unpack_from("<I", image, 0x3C)[0]
        if image[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, sections, _, _, _, optional_size, _) = struct.unpack_from(
            "<HHIIIHH", image, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", image, optional)[0]
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", image, optional + 68)
        # PE32+: the data directories start at 112; the import table is the second.
        self.import_rva = struct.unpack_from("<I", image, optional + 112 + 8)[0]
        self.sections = [struct.unpack_from("<8sIIII", image, at)
                         for at in range(optional + optional_size,
                                         optional + optional_size + 40 * sections, 40)]

    def offset(self, rva):
        for _, size, address, raw_size, raw in self.sections:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} is in no section")

    def string(self, rva):
        at = self.offset(rva)
        return self.image[at:self.image.index(b"\0", at)].decode("ascii")

    def imported_dlls(self):
        dlls = []
        at = self.offset(self.import_rva)
        while True:
            descriptor = struct.unpack_from("<5I", self.image, at)
            if not any(descriptor):
                return dlls
            dlls.append(self.string(descriptor[3]))
            at += 20


class WindowsImage(Group):
    needs = ("program", "runtime", "version", "guard_cf")

    def setUp(self):
        self.image = Path(options.program).read_bytes()
        self.pe = PortableExecutable(self.image)

    def test_x86_64_console_program_with_the_platform_hardening(self):
        facts = {
            "machine": hex(self.pe.machine),
            "optional header": hex(self.pe.magic),
            "subsystem": self.pe.subsystem,
            "hardening": sorted(name for name, bit in HARDENING_FLAGS.items()
                                if self.pe.dll_characteristics & bit),
            "control-flow guard": bool(self.pe.dll_characteristics & GUARD_CF),
        }
        self.assertEqual(facts, {"machine": hex(MACHINE_AMD64), "optional header": hex(PE32_PLUS),
                                 "subsystem": SUBSYSTEM_CONSOLE,
                                 "hardening": sorted(HARDENING_FLAGS),
                                 "control-flow guard": options.guard_cf == "yes"})

    def test_imports_only_the_kernel_and_the_c_runtime(self):
        # A MinGW runtime DLL (libstdc++, libgcc_s, libwinpthread, libssp)
        # would be missing on a bare Windows; advapi32 would mean a crypto
        # provider loaded at start-up.
        dlls = {name.lower() for name in self.pe.imported_dlls()}
        self.assertIn("kernel32.dll", dlls)
        runtime = dlls - {"kernel32.dll"}
        self.assertTrue(RUNTIME_DLLS[options.runtime](runtime),
                        f"{sorted(runtime)}: not the {options.runtime} C runtime's alone")

    def test_version_resource(self):
        # VS_FIXEDFILEINFO: its signature, then the structure's version, then
        # the file and product versions as four 16-bit parts each.
        at = self.image.find(struct.pack("<I", 0xFEEF04BD))
        self.assertNotEqual(at, -1, "no VS_FIXEDFILEINFO")
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", self.image, at + 8)
        expected = [int(part) for part in options.version.split(".")] + [0]
        for ms, ls in ((file_ms, file_ls), (product_ms, product_ls)):
            self.assertEqual([ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF], expected)
        # The strings that Properties shows, as UTF-16 keys and values.
        for key, value in {"FileVersion": options.version, "ProductVersion": options.version,
                           "ProductName": "idbanner",
                           "FileDescription": "idbanner: print a fixed eight-line identification banner",
                           "LegalCopyright": "Copyright (c) 2026 the idbanner authors, MIT License"
                           }.items():
            with self.subTest(key):
                pattern = (re.escape(key.encode("utf-16-le")) + b"(?:\0\0)+" +
                           re.escape(value.encode("utf-16-le")) + b"\0\0")
                self.assertIsNotNone(re.search(pattern, self.image), f"no {key} = {value}")

    def test_holds_no_build_machine_path(self):
        assert_no_build_path(self, self.image)


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
