# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the other Debian release's root: its end, its log, whole if it failed
for i in "${!root_pids[@]}"; do
    if wait "${root_pids[$i]}"; then
        echo "Debian ${root_suites[$i]}:"
        grep -E '^(=== |workflow |release-root: |Ran [0-9]+ tests? in|OK)' "$work/root-${root_suites[$i]}.log"
    else
        cat "$work/root-${root_suites[$i]}.log"
        echo "Debian ${root_suites[$i]}: failed"
        exit 1
    fi
done
root_pids=()
