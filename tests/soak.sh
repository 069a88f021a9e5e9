#!/bin/bash
# A soak: a built preset's tests run again and again beside a load the size
# of the machine.  It shows the checks that fail on a busy machine without
# a fault of the program.
#
#   tests/soak.sh PRESET [RUNS]     (RUNS: 10 unless given)
#
# The preset must have been built and packaged.  The load ends with the
# soak, however it ends.  It shows each failed test's output and each start
# that the Windows tests tried again; its last line is "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: tests/soak.sh PRESET [RUNS]}
runs=${2:-10}
cores=$(nproc)
[ -f "build/$preset/CTestTestfile.cmake" ] || {
    echo "soak: build/$preset has no tests; run cmake --workflow --preset $preset first" >&2
    exit 2
}

scratch=$(mktemp -d)
load_pids=()
finish() {
    local pid
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null || :
    done
    wait 2>/dev/null || :
    rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 130' INT TERM

for _ in $(seq "$cores"); do
    bash -c 'while :; do :; done' &
    load_pids+=($!)
done

passed=0 failed=0 retries=0
for run in $(seq "$runs"); do
    log=$scratch/run-$run.log
    started=$SECONDS
    if ctest --preset "$preset" -j "$cores" --output-on-failure >"$log" 2>&1; then
        passed=$((passed + 1))
        printf 'run %d of %d passed in %d s\n' "$run" "$runs" $((SECONDS - started))
    else
        failed=$((failed + 1))
        printf '\n=== run %d of %d FAILED after %d s; its failed tests, with their output:\n' \
            "$run" "$runs" $((SECONDS - started))
        # ctest shows a failed test's output after its line; passed ones alone.
        grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|^ *Start +[0-9]+:' "$log"
    fi
    # The starts that the Windows tests tried again, passed or not, each
    # with its test.
    tried=$(awk '/^[0-9]+\/[0-9]+ Testing: / { test = $3 }
        /attempt [0-9]+ of [0-9]+$/ { print "  " test ": " $0 }' \
        "build/$preset/Testing/Temporary/LastTest.log")
    if [ -n "$tried" ]; then
        printf 'run %d of %d tried starts again:\n%s\n' "$run" "$runs" "$tried"
        retries=$((retries + $(printf '%s\n' "$tried" | wc -l)))
    fi
done
echo "soak: $preset, $runs runs, -j $cores beside $cores busy loops; $retries starts tried again"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
