#!/usr/bin/env python3
"""Checks that an Authenticode-signed Windows program is an unsigned one
plus a signature and nothing else:

    python3 packaging/same-but-signature.py SIGNED.exe UNSIGNED.exe

Signing appends the signature (the certificate table, after the image
padded to 8 bytes), points the header's certificate-table entry at it, and
sets the header's checksum anew.  Those three aside, every byte must be
the same; exits 0 if so, and says where they differ otherwise.
"""

import struct
import sys
from pathlib import Path

CERTIFICATE_TABLE = 4  # the data directory's entry


def fields(image):
    """The offsets of the checksum and of the certificate-table entry."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    return optional + 64, directories + 8 * CERTIFICATE_TABLE


def without_signature(image):
    checksum, entry = fields(image)
    table, size = struct.unpack_from("<II", image, entry)
    body = bytearray(image[:table] if size else image)
    body[checksum:checksum + 4] = bytes(4)
    body[entry:entry + 8] = bytes(8)
    # The padding that signing adds before the table.
    return bytes(body).rstrip(b"\0") if size else bytes(body)


def main():
    signed, unsigned = (Path(name).read_bytes() for name in sys.argv[1:3])
    checksum, entry = fields(signed)
    if struct.unpack_from("<II", signed, entry)[1] == 0:
        sys.exit(f"{sys.argv[1]} holds no signature")
    a, b = without_signature(signed), without_signature(unsigned).rstrip(b"\0")
    if a != b:
        at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        sys.exit(f"{sys.argv[1]} and {sys.argv[2]} differ at offset {at}, beyond the signature")
    print(f"{sys.argv[1]} is {sys.argv[2]} and a signature")


if __name__ == "__main__":
    main()
