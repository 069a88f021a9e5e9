#!/bin/bash
# HACKING.md's recipe for a new version, tried in a scratch clone of HEAD,
# with tests/next-version.sh's edits.  Then debian's workflow must pass, and
# its artifact, manual page and Debian changelog must carry the new version.
# The other presets are not run: they take the version from the same
# PROJECT_VERSION, by the same code.
#
#   tests/recipes/version-bump.sh [--files | --leave-out FILE]
set -euo pipefail
# shellcheck source=tests/recipes/recipe.sh
. "$(dirname "$0")/recipe.sh"
recipe_name=version-bump
recipe_files=(
    CMakeLists.txt
    CHANGELOG.md
)
recipe_start "$@"

recipe_step "configure debian, for the version before"
cmake --preset debian >/dev/null
old=$(configured_version build/debian)
date=$(date -u +%F)
# bump FILE: tests/next-version.sh's edit of FILE alone; new, its version.
bump() { new=$(tests/next-version.sh --only "$1" build/debian); }
recipe_edit CHANGELOG.md bump CHANGELOG.md
recipe_edit CMakeLists.txt bump CMakeLists.txt
echo "from $old to $new ($date)"
recipe_touched

recipe_workflow debian

recipe_step "the artifact is named with $new alone"
[ "$(configured_version build/debian)" = "$new" ] || fail "debian configured another version"
made=$(python3 packaging/artifacts.py build/debian "$new")
echo "$made"
[ -n "$made" ] || fail "build/debian has no artifact of $new"
[ -z "$(python3 packaging/artifacts.py build/debian "$old")" ] || fail "build/debian has artifacts of $old"
deb=$(awk '$1 == "deb" { print $2 }' <<<"$made")
[ -f "$deb" ] || fail "no .deb of $new"

recipe_step "the manual page and the .deb carry $new"
grep -F "$new" build/debian/idbanner.1 || fail "the manual page does not name $new"
grep -F "$date" build/debian/idbanner.1 || fail "the manual page's date is not the entry's"
field=$(dpkg-deb --field "$deb" Version)
echo "the .deb's version: $field"
[[ $field == "$new" || $field == "$new"-* ]] || fail "the .deb's version is not $new"
first=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/idbanner/changelog.gz | gzip -dc | head -n 1)
echo "the Debian changelog's first line: $first"
[[ $first == "idbanner ($new"* ]] || fail "the Debian changelog does not begin with $new"
