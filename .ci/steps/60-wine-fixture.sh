# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the Wine fixture four times back to back, and nothing of Wine's left in /tmp
# Wine leaves a server directory /tmp/wine-XXXXXX for each prefix, and the
# fixture's stop must remove it.
wine_dirs() { find /tmp -mindepth 1 -maxdepth 1 -name 'wine-*' -type d | sort; }
wine_dirs >"$work/wine-dirs.before"
for _ in 1 2 3 4; do
    ctest --preset windows-x64 -R '^PlainRun$' | tee "$work/wine-run.log" | tail -n 3
    grep -q 'WinePrefix .*Passed' "$work/wine-run.log"
    grep -q 'WineStop .*Passed' "$work/wine-run.log"
done
wine_dirs >"$work/wine-dirs.after"
left=$(comm -13 "$work/wine-dirs.before" "$work/wine-dirs.after")
if [ -n "$left" ]; then
    echo "the Wine fixture left in /tmp:"
    printf '%s\n' "$left"
    exit 1
fi
