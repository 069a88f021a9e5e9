#!/bin/bash
# HACKING.md's version bump, made in the source tree of a configured build:
# the next patch version in CMakeLists.txt, and a changelog entry for it,
# dated today (UTC).  Prints the new version.  With --only FILE, that
# file's edit alone.
#
#   tests/next-version.sh [--only CMakeLists.txt|CHANGELOG.md] BUILD_DIR
set -euo pipefail
only=
if [ "${1:-}" = --only ]; then
    only=$2
    shift 2
fi
[ "$#" -eq 1 ] || { echo "usage: tests/next-version.sh [--only CMakeLists.txt|CHANGELOG.md] BUILD_DIR" >&2; exit 2; }
# shellcheck source=packaging/presets.sh
. "$(dirname "$0")/../packaging/presets.sh"
old=$(configured_version "$1") || { echo "next-version: $1 is not a configured build" >&2; exit 1; }
cd "$(cached "$1" CMAKE_HOME_DIRECTORY)"
new=${old%.*}.$((${old##*.} + 1))
if [ "${only:-CHANGELOG.md}" = CHANGELOG.md ]; then
    awk -v entry="## idbanner $new ($(date -u +%F))" '
        !done && /^## idbanner / { print entry "\n\n- A patch release: nothing changed for users.\n"; done = 1 }
        { print }' CHANGELOG.md >CHANGELOG.md.new
    mv CHANGELOG.md.new CHANGELOG.md
fi
if [ "${only:-CMakeLists.txt}" = CMakeLists.txt ]; then
    grep -qx "  VERSION $old" CMakeLists.txt || { echo "next-version: no line '  VERSION $old' in CMakeLists.txt" >&2; exit 1; }
    sed -i "s/^  VERSION $old\$/  VERSION $new/" CMakeLists.txt
fi
echo "$new"
