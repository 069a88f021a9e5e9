#!/usr/bin/env python3
"""The build environment of a release, as dpkg records it on its machine.

    python3 packaging/buildinfo.py --version VERSION PRESET...

prints it in the format of Debian's own .buildinfo files, so the tools that
read those read it too.  `apt-get install` takes its entries once each
"NAME (= VERSION)" is turned into NAME=VERSION:

    Format: 1.0
    Source: idbanner
    Version: VERSION
    Build-Origin: Debian
    Build-Release: the Debian release's code name (/etc/os-release)
    Build-Architecture: dpkg's architecture
    Foreign-Architectures: the others that dpkg has added (may be empty)
    Build-Presets: the presets built
    Build-Date: when this ran (RFC 2822, as Debian's Build-Date)
    Installed-Build-Depends:
     NAME[:ARCH] (= VERSION),
     ...

Installed-Build-Depends holds every package that the builds used, at its
installed version.  These are the presets' build packages, without their
tests' tools, which cannot change a build's bytes.  To them come dpkg's
essential packages, and all that any of these depends on, as installed.
A package of another architecture is named NAME:ARCH.  A named package
that is not installed fails the run: a release built without it would not
be the builds'.
"""

import argparse
import email.utils
import re
import subprocess
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
FIELDS = ["Package", "Architecture", "Version", "Multi-Arch", "Essential", "Provides",
          "Pre-Depends", "Depends", "db:Status-Status"]


def installed():
    """Every installed package, as {(name, architecture): fields}."""
    said = subprocess.run(["dpkg-query", "-W", "-f",
                           "\t".join(f"${{{field}}}" for field in FIELDS) + "\n"],
                          check=True, capture_output=True, text=True).stdout
    packages = {}
    for line in said.splitlines():
        fields = dict(zip(FIELDS, line.split("\t")))
        if fields["db:Status-Status"] == "installed":
            packages[(fields["Package"], fields["Architecture"])] = fields
    return packages


def relations(field):
    """A Depends-like field as groups of alternatives, each (name, qualifier)."""
    groups = []
    for group in filter(None, (part.strip() for part in field.split(","))):
        alternatives = []
        for alternative in group.split("|"):
            name = re.sub(r"[\s(\[<].*", "", alternative.strip())
            name, _, qualifier = name.partition(":")
            alternatives.append((name, qualifier))
        groups.append(alternatives)
    return groups


class Environment:
    def __init__(self):
        self.packages = installed()
        self.native = subprocess.run(["dpkg", "--print-architecture"], check=True,
                                     capture_output=True, text=True).stdout.strip()
        self.providers = {}
        for key, fields in self.packages.items():
            for name, _ in (group[0] for group in relations(fields["Provides"])):
                self.providers.setdefault(name, []).append(key)

    def satisfying(self, name, qualifier, architecture):
        """The installed packages that satisfy NAME[:QUALIFIER] for a
        package of ARCHITECTURE: its own, by name, then by Provides."""
        if architecture == "all":
            architecture = self.native
        wanted = qualifier if qualifier not in ("", "any", "native") else architecture
        keys = [(package, arch) for package, arch in self.packages if package == name]
        keys += self.providers.get(name, [])

        def fits(key):
            arch = key[1]
            return (arch in (wanted, "all") or qualifier == "any"
                    or self.packages[key]["Multi-Arch"] == "foreign")
        return [key for key in keys if fits(key)]

    def closure(self, named):
        """What the named packages (NAME or NAME:ARCH) and the essential ones
        need, as installed keys."""
        todo = []
        for entry in named:
            name, _, arch = entry.partition(":")
            found = self.satisfying(name, arch, self.native)
            if not found:
                sys.exit(f"buildinfo: {entry}, which .ci/packages names, is not installed")
            todo += found[:1]
        todo += [key for key, fields in self.packages.items()
                 if fields["Essential"] == "yes" and key[1] in (self.native, "all")]
        seen = set()
        while todo:
            key = todo.pop()
            if key in seen:
                continue
            seen.add(key)
            fields = self.packages[key]
            for group in relations(fields["Pre-Depends"]) + relations(fields["Depends"]):
                for name, qualifier in group:
                    found = self.satisfying(name, qualifier, key[1])
                    if found:
                        todo += found
                        break
        return seen

    def entry(self, key):
        name, arch = key
        qualified = name if arch in (self.native, "all") else f"{name}:{arch}"
        return f"{qualified} (= {self.packages[key]['Version']})"


def release():
    for line in Path("/etc/os-release").read_text().splitlines():
        if line.startswith("VERSION_CODENAME="):
            return line.split("=", 1)[1].strip('"')
    sys.exit("buildinfo: /etc/os-release names no VERSION_CODENAME")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("presets", nargs="+")
    args = parser.parse_args()
    named = subprocess.run([str(TOP / ".ci" / "packages"), "--without-tests", *args.presets],
                           check=True, capture_output=True, text=True).stdout.split()
    environment = Environment()
    foreign = subprocess.run(["dpkg", "--print-foreign-architectures"], check=True,
                             capture_output=True, text=True).stdout.split()
    entries = sorted(environment.entry(key) for key in environment.closure(named))
    print("Format: 1.0")
    print("Source: idbanner")
    print(f"Version: {args.version}")
    print("Build-Origin: Debian")
    print(f"Build-Release: {release()}")
    print(f"Build-Architecture: {environment.native}")
    print(f"Foreign-Architectures: {' '.join(sorted(foreign))}".rstrip())
    print(f"Build-Presets: {' '.join(args.presets)}")
    print(f"Build-Date: {email.utils.formatdate(localtime=False, usegmt=False)}")
    print("Installed-Build-Depends:")
    print(",\n".join(f" {entry}" for entry in entries))


if __name__ == "__main__":
    main()
