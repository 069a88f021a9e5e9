#!/usr/bin/env python3
"""Checks of the Windows program that ships, read from its PE file by pefile.

    python3 tests/pe_image_test.py --program idbanner.exe --runtime msvcrt --guard-cf no \\
        --version VERSION --publisher NAME --description TEXT [--build-path DIR...] -v

It must be a 64-bit console program with the platform's hardening flags and
its version resource, importing only Windows' own kernel and its C runtime.
pefile is python3-pefile, or `pip install pefile` on a Windows host.
"""

import sys
from pathlib import Path

import harness
from harness import Group, SOURCE_DIR, assert_no_build_path, options

# What Properties shows as the copyright: LICENSE's copyright line and the
# licence's name, its first line.
_LICENSE = (SOURCE_DIR / "LICENSE").read_text(encoding="utf-8").splitlines()
LEGAL_COPYRIGHT = next(line for line in _LICENSE if line.startswith("Copyright (c) ")) + ", " + _LICENSE[0]

# What MSVC's linker sets by default for a 64-bit console program.
HARDENING_FLAGS = ["HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT", "TERMINAL_SERVER_AWARE"]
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
    parser.add_argument("--publisher", help="the publisher, for the version resource")
    parser.add_argument("--description", help="the short description, for the version resource")
    parser.add_argument("--guard-cf", choices=["yes", "no"],
                        help="whether it was built with control-flow guard")
    parser.add_argument("--build-path", action="append", default=[],
                        help="a path of the build machine that no binary may hold (repeatable)")


class WindowsImage(Group):
    needs = ("program", "runtime", "version", "publisher", "description", "guard_cf")
    modules = {"pefile": "python3-pefile"}

    def setUp(self):
        import pefile  # python3-pefile
        self.image = Path(options.program).read_bytes()
        self.pe = pefile.PE(data=self.image)
        self.pefile = pefile

    def flag(self, name):
        bit = self.pefile.DLL_CHARACTERISTICS[f"IMAGE_DLLCHARACTERISTICS_{name}"]
        return bool(self.pe.OPTIONAL_HEADER.DllCharacteristics & bit)

    def test_x86_64_console_program_with_the_platform_hardening(self):
        pefile = self.pefile
        facts = {
            "machine": pefile.MACHINE_TYPE[self.pe.FILE_HEADER.Machine],
            "PE32+": self.pe.OPTIONAL_HEADER.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS,
            "subsystem": pefile.SUBSYSTEM_TYPE[self.pe.OPTIONAL_HEADER.Subsystem],
            "hardening": [name for name in HARDENING_FLAGS if self.flag(name)],
            # Control-flow guard, which the MSVC build asks for (/guard:cf)
            # and GNU ld does not set.
            "control-flow guard": self.flag("GUARD_CF"),
        }
        self.assertEqual(facts, {"machine": "IMAGE_FILE_MACHINE_AMD64", "PE32+": True,
                                 "subsystem": "IMAGE_SUBSYSTEM_WINDOWS_CUI",
                                 "hardening": HARDENING_FLAGS,
                                 "control-flow guard": options.guard_cf == "yes"})

    def test_imports_only_the_kernel_and_the_c_runtime(self):
        # A MinGW runtime DLL (libstdc++, libgcc_s, libwinpthread, libssp)
        # would be missing on a bare Windows; advapi32 would mean a crypto
        # provider loaded at start-up.
        dlls = {entry.dll.decode("ascii").lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertIn("kernel32.dll", dlls)
        runtime = dlls - {"kernel32.dll"}
        self.assertTrue(RUNTIME_DLLS[options.runtime](runtime),
                        f"{sorted(runtime)}: not the {options.runtime} C runtime's alone")

    def test_version_resource(self):
        [fixed] = self.pe.VS_FIXEDFILEINFO
        expected = [int(part) for part in options.version.split(".")] + [0]
        for ms, ls in ((fixed.FileVersionMS, fixed.FileVersionLS),
                       (fixed.ProductVersionMS, fixed.ProductVersionLS)):
            self.assertEqual([ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF], expected)
        # The strings that Properties shows.
        strings = {key.decode(): value.decode()
                   for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo"
                   for table in info.StringTable for key, value in table.entries.items()}
        expected = {"FileVersion": options.version, "ProductVersion": options.version,
                    "ProductName": "idbanner", "CompanyName": options.publisher,
                    "FileDescription": f"idbanner: {options.description}",
                    "LegalCopyright": LEGAL_COPYRIGHT}
        self.assertEqual({key: strings.get(key) for key in expected}, expected)

    def test_holds_no_build_machine_path(self):
        assert_no_build_path(self, self.image)


if __name__ == "__main__":
    sys.exit(harness.main(add_options))
