#!/bin/bash
# HACKING.md's recipe for a CPU, tried by hand in a scratch clone of HEAD,
# as it builds and tests under qemu.  The trial CPU, trial64, builds with
# aarch64's compilers and emulator.  Its Debian architecture is arm64,
# whose debian-arm64 presets are there already, so the trial adds none; a
# CPU new to Debian adds them as the recipe says.  Its changelog entry goes
# in with the release that ships it, so it is not one of this change's
# files.
#
#   tests/recipes/cpu.sh [--files | --leave-out FILE]
set -euo pipefail
# shellcheck source=tests/recipes/recipe.sh
. "$(dirname "$0")/recipe.sh"
recipe_name=cpu
recipe_files=(
    cmake/toolchains/cpus.cmake
    CMakePresets.json
    README.md
)
recipe_start "$@"

cpu=trial64
row() {
    awk -v cpu="$cpu" '{ print }
        /^idbanner_cpu_row\(aarch64$/ { inside = 1 }
        inside && /\)$/ {
            inside = 0
            print "idbanner_cpu_row(" cpu
            print "  PROCESSOR aarch64  NAME " cpu "  DEBIAN arm64   RPM aarch64"
            print "  GNU aarch64-linux-gnu       MUSL aarch64-linux-musl      QEMU qemu-aarch64"
            print "  ELF 183   LOADER /lib/ld-linux-aarch64.so.1"
            print "  FORMATS tgz)"
        }' cmake/toolchains/cpus.cmake >cpus.cmake.new
    mv cpus.cmake.new cmake/toolchains/cpus.cmake
}
add_presets() {
    python3 - "$cpu" <<'PYTHON'
import json
import sys

cpu = sys.argv[1]
with open("CMakePresets.json") as file:
    presets = json.load(file)
name = f"linux-{cpu}"
presets["configurePresets"].append({
    "name": name,
    "displayName": f"Portable Linux release for the trial CPU {cpu}: static-pie on musl, tested under qemu-user",
    "inherits": "linux-musl",
    "cacheVariables": {"IDBANNER_CPU": cpu}})
presets["buildPresets"].append({"name": name, "configurePreset": name})
presets["testPresets"].append({"name": name, "inherits": "default", "configurePreset": name})
presets["packagePresets"].append({"name": name, "configurePreset": name})
presets["workflowPresets"].append({"name": name, "steps": [
    {"type": kind, "name": name} for kind in ("configure", "build", "package", "test")]})
with open("CMakePresets.json", "w") as file:
    json.dump(presets, file, indent=2)
    file.write("\n")
PYTHON
}
readme() {
    sed -i "/^| \`idbanner-VERSION-linux-aarch64.tar.gz\` |/a | \`idbanner-VERSION-linux-$cpu.tar.gz\` | the trial CPU $cpu |" README.md
}
recipe_edit cmake/toolchains/cpus.cmake row
recipe_edit CMakePresets.json add_presets
recipe_edit README.md readme
recipe_touched

recipe_step ".ci/packages gives linux-$cpu its packages, and they are installed"
wanted=$(bash .ci/packages "linux-$cpu")
echo "$wanted"
missing=()
for package in $wanted; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] || fail "not installed: ${missing[*]}"

recipe_step "CI's list of presets has linux-$cpu"
presets workflow | grep -qxF "linux-$cpu" || fail "no workflow preset linux-$cpu"

recipe_workflow "linux-$cpu"

recipe_step "its artifact holds an aarch64 program"
version=$(configured_version "build/linux-$cpu")
archive=build/linux-$cpu/idbanner-$version-linux-$cpu.tar.gz
[ -f "$archive" ] || fail "no $archive"
python3 packaging/artifacts.py "build/linux-$cpu" "$version"
# Taken out first: od stops reading after its two bytes, which would end a
# tar writing into its pipe with SIGPIPE.
tar -xzf "$archive" -C "$recipe_scratch" "idbanner-$version-linux-$cpu/bin/idbanner"
machine=$(od -An -tu2 -j18 -N2 "$recipe_scratch/idbanner-$version-linux-$cpu/bin/idbanner" | tr -d ' ')
echo "ELF machine: $machine"
[ "$machine" = 183 ] || fail "the program in $archive is not for aarch64 (machine $machine)"
