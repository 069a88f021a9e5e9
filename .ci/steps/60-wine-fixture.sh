# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the Wine fixture four times back to back
# The prefix's start and stop, around one group that runs in it.
for _ in 1 2 3 4; do
    ctest --preset windows-x64 -R '^PlainRun$' | tee "$work/wine-run.log" | tail -n 3
    grep -q 'WinePrefix .*Passed' "$work/wine-run.log"
    grep -q 'WineStop .*Passed' "$work/wine-run.log"
done
