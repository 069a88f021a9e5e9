#!/bin/bash
# HACKING.md's recipe for a banner line, tried in a scratch clone of HEAD:
# the third line made one byte longer in each file that the recipe names.
# Then the default workflow must pass, and the program and its manual page
# must show the new line.  That one workflow reaches all that the banner
# does: every other preset builds the same source, and their tests read the
# same golden file at run time.  A line added or removed is not tried.
#
#   tests/recipes/banner-line.sh [--files | --leave-out FILE]
set -euo pipefail
# shellcheck source=tests/recipes/recipe.sh
. "$(dirname "$0")/recipe.sh"
recipe_name=banner-line
recipe_files=(
    src/main.cpp
    tests/banner.txt
    README.md
    CHANGELOG.md
)
recipe_start "$@"

old_line=$(sed -n 3p tests/banner.txt)
new_line="${old_line}X"
old_bytes=$(wc -c <tests/banner.txt)
lines=$(wc -l <tests/banner.txt)
new_bytes=$((old_bytes + 1))
echo "line 3: '$old_line' becomes '$new_line'; $old_bytes bytes become $new_bytes ($((old_bytes + lines)) and $((new_bytes + lines)) with CR LF)"

program() {
    sed -i "s|std::puts(\"$old_line\");|std::puts(\"$new_line\");|" src/main.cpp
}
golden() {
    sed -i "3s|.*|$new_line|" tests/banner.txt
}
counts() { # FILE [SED-ADDRESS]: the byte counts, LF and CRLF, in FILE (in its lines of SED-ADDRESS)
    sed -i -E "${2:-}{s/\\b$old_bytes( bytes\\b| on Windows\\b)/$new_bytes\\1/g;
               s/\\b$((old_bytes + lines))( bytes\\b| on Windows\\b)/$((new_bytes + lines))\\1/g}" "$1"
}
readme() {
    sed -i "s|^$old_line\$|$new_line|" README.md
    counts README.md
}
changelog() {
    # The newest entry's counts alone: the older entries tell of older releases.
    local first second
    first=$(grep -n -m 1 '^## idbanner ' CHANGELOG.md | cut -d: -f1)
    second=$(awk -v first="$first" 'NR > first && /^## / { print NR - 1; exit }' CHANGELOG.md)
    counts CHANGELOG.md "$first,${second:-\$}"
    awk -v said="- The banner's third line is now \`$new_line\`." '
        !done && /^## idbanner / { entry = 1 }
        entry && !done && /^- / { print said; done = 1 }
        { print }' CHANGELOG.md >CHANGELOG.md.new
    mv CHANGELOG.md.new CHANGELOG.md
}
recipe_edit src/main.cpp program
recipe_edit tests/banner.txt golden
recipe_edit README.md readme
recipe_edit CHANGELOG.md changelog
recipe_touched

recipe_workflow default

recipe_step "the program prints the new line, and the manual page shows it"
printed=$(build/default/idbanner)
echo "$printed"
grep -qxF "$new_line" <<<"$printed" || fail "the program does not print '$new_line'"
groff -man -Tascii -P -cbou build/default/idbanner.1 | grep -F "$new_line" || fail "the manual page does not show '$new_line'"
groff -man -Tascii -P -cbou build/default/idbanner.1 | tr -s ' \n' '  ' | grep -qF "$new_bytes bytes" ||
    fail "the manual page does not give $new_bytes bytes"
