#!/bin/bash
# HACKING.md's version bump, made in a tree (a scratch clone): the next
# patch version in project(VERSION) of CMakeLists.txt, and a new first
# entry of CHANGELOG.md for it, dated today (UTC), saying that nothing
# changed for users.  Prints the new version.  With --only FILE, that
# file's edit alone (the version is still the one after CMakeLists.txt's).
# The version recipe's trial makes its change with it, and the repository
# tests their next versions to upgrade to.
#
#   tests/next-version.sh [--only CMakeLists.txt|CHANGELOG.md] TREE
set -euo pipefail
only=
if [ "${1:-}" = --only ]; then
    only=$2
    shift 2
fi
[ "$#" -eq 1 ] || { echo "usage: tests/next-version.sh [--only CMakeLists.txt|CHANGELOG.md] TREE" >&2; exit 2; }
cd "$1"
old=$(sed -n 's/^  VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt)
[ -n "$old" ] || { echo "next-version: no project(VERSION) line in $1/CMakeLists.txt" >&2; exit 1; }
new=${old%.*}.$((${old##*.} + 1))
if [ "${only:-CHANGELOG.md}" = CHANGELOG.md ]; then
    awk -v entry="## idbanner $new ($(date -u +%F))" '
        !done && /^## idbanner / { print entry "\n\n- A patch release: nothing changed for users.\n"; done = 1 }
        { print }' CHANGELOG.md >CHANGELOG.md.new
    mv CHANGELOG.md.new CHANGELOG.md
fi
if [ "${only:-CMakeLists.txt}" = CMakeLists.txt ]; then
    sed -i "s/^  VERSION $old\$/  VERSION $new/" CMakeLists.txt
fi
echo "$new"
