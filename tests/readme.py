#!/usr/bin/env python3
"""README.md's shell blocks, found by the line they follow, so that the
tests and CI run README's commands as written:

    python3 tests/readme.py START [INDEX]

prints the shell block INDEX (0 by default) of the part that START begins.
"""

import re
import sys
from pathlib import Path

README = Path(__file__).resolve().parent.parent / "README.md"
HEADING = re.compile(r"^(#+) ")


def blocks(start):
    """The shell blocks of README's part that begins at the first heading
    or line whose text begins with start.  A heading's part ends at the
    next heading of its level or above; a line's, at the next heading."""
    lines = README.read_text(encoding="utf-8").splitlines()
    first = next((number for number, line in enumerate(lines)
                  if HEADING.sub("", line).startswith(start)), None)
    if first is None:
        raise AssertionError(f"README.md has no line {start!r}")
    level = HEADING.match(lines[first])
    level = len(level.group(1)) if level else 6
    found, block = [], None
    for line in lines[first + 1:]:
        heading = HEADING.match(line)
        if block is None and heading and len(heading.group(1)) <= level:
            break
        if block is None and line == "```sh":
            block = []
        elif block is not None and line == "```":
            found.append("".join(block))
            block = None
        elif block is not None:
            block.append(line + "\n")
    if not found:
        raise AssertionError(f"README.md has no shell block after {start!r}")
    return found


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: tests/readme.py START [INDEX]")
    sys.stdout.write(blocks(sys.argv[1])[int(sys.argv[2]) if len(sys.argv) == 3 else 0])
