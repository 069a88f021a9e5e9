# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the other Debian release's and the other CPUs' roots: their end, each one's log, whole if it failed
for i in "${!root_pids[@]}"; do
    if wait "${root_pids[$i]}"; then
        echo "Debian ${root_suites[$i]}:"
        # With CTest's summary: under emulation, what was skipped, and why.
        grep -E '^(=== |workflow |release-root: |cpu-root: |Ran [0-9]+ tests? in|OK|[0-9]+% tests passed)|Skipped|Not Run|^Why each case skipped|^  [A-Za-z]+: ' \
            "$work/root-${root_suites[$i]}.log"
    else
        cat "$work/root-${root_suites[$i]}.log"
        echo "Debian ${root_suites[$i]}: failed"
        exit 1
    fi
done
root_pids=()
