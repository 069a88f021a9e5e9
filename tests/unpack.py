#!/usr/bin/env python3
"""Takes the program out of every release artifact that cpack made in a
build tree, as a user gets it, so that the tests run the bytes that ship.

    python3 tests/unpack.py --build-dir build/default --name idbanner \\
        --version VERSION --out build/default/tests/shipped

Where there is no artifact it skips (status 77).  It fails when one does
not hold bin/NAME, or when two hold it with different bytes or modes.  An
artifact's age says nothing: cpack leaves one of the same bytes as it was.
"""

import argparse
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "packaging"))
import artifacts  # noqa: E402 (packaging/artifacts.py)
import harness  # noqa: E402 (beside this file)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--name", required=True, help="the program's file name")
    parser.add_argument("--version", required=True, help="the version that the artifacts hold")
    parser.add_argument("--out", required=True, help="the directory to put the program in")
    parser.add_argument("--skips", help="write to this file why it skipped")
    options = parser.parse_args()

    out = Path(options.out)
    target = out / options.name
    found = artifacts.of_build(options.build_dir, options.version)
    if not found:
        # A build that packages nothing (a distributor's) tests the program
        # it built alone: the Shipped groups skip, and so does this.  A
        # program unpacked before is not this build's.
        target.unlink(missing_ok=True)
        reason = (f"{options.build_dir} holds no release artifact of {options.version} "
                  "(cpack makes them, as the workflows do before their tests): nothing to unpack")
        print(f"unpack: {reason}")
        if options.skips:
            harness.write_skips(options.skips, [(None, reason)])
        return harness.SKIPPED
    programs = {}
    for _, artifact in found:
        program = artifacts.members(artifact).get(f"bin/{options.name}")
        if program is None:
            sys.exit(f"unpack: no bin/{options.name} in {artifact}")
        programs[artifact.name] = program
    if len(set(programs.values())) != 1:
        sys.exit("unpack: the artifacts of one build hold different programs: " + ", ".join(
            f"{name} ({len(data)} bytes, mode {mode:o})" for name, (data, mode) in programs.items()))
    program, mode = next(iter(programs.values()))
    out.mkdir(parents=True, exist_ok=True)
    target.write_bytes(program)
    # A zip made where files have no mode gives none: the program's, then.
    os.chmod(target, mode or harness.EXECUTABLE_MODE)
    print(f"unpack: {target}, {len(program)} bytes, the same in {', '.join(programs)}")


if __name__ == "__main__":
    sys.exit(main())
