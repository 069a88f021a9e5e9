#!/usr/bin/env python3
"""README.md's shell blocks, found by the line they follow, so that tests
and CI run README's commands as written.

    python3 tests/readme.py START [INDEX]

prints the shell block INDEX (0 by default) after START.
"""

import re
import sys
from pathlib import Path

README = Path(__file__).resolve().parent.parent / "README.md"


def blocks(start):
    """The shell blocks between the first heading or line of README that
    begins with start and the next heading."""
    text = README.read_text(encoding="utf-8")
    begin = re.search(rf"^(?:#+ )?{re.escape(start)}", text, re.MULTILINE)
    found = []
    # A block in a list item is indented; it is taken without the indent.
    for match in re.finditer(r"^( *)```(\w*)\n(.*?)^\1```$|^#+ ", text[begin.end():] if begin else "",
                             re.MULTILINE | re.DOTALL):
        if match.group(0).startswith("#"):
            break
        if match.group(2) == "sh":
            found.append(re.sub(rf"(?m)^{match.group(1)}", "", match.group(3)))
    if not found:
        raise AssertionError(f"README.md has no shell block after {start!r}")
    return found


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: tests/readme.py START [INDEX]")
    sys.stdout.write(blocks(sys.argv[1])[int(sys.argv[2]) if len(sys.argv) == 3 else 0])
