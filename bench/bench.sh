#!/bin/sh
# Time the built idbanner against the cheapest standard process (/bin/true)
# and against what a user would run instead (cat of the banner file), side by
# side in one run, and print the ratios.  It builds nothing.
#
#   bench/bench.sh [PROGRAM]     PROGRAM defaults to build/default/idbanner
#
# Wall time: hyperfine, in many short rounds that take the three commands in
# turn, all on one CPU; a round gives each command's median, and the figure is
# the median of the rounds' ratios, so that a burst of load on a shared
# machine moves it little.
# Instructions: valgrind --tool=callgrind, which counts exactly the same for
# the same binary and environment, whatever the machine's load.
# Every command runs with the same empty environment: start-up code walks the
# environment, so an inherited one would move the counts with its size.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/default/idbanner}
golden=$here/../tests/banner.txt
rounds=${IDBANNER_BENCH_ROUNDS:-20}
runs=${IDBANNER_BENCH_RUNS:-250}

for tool in hyperfine valgrind taskset awk; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
done
[ -x "$program" ] || { echo "bench: no program at $program; build it first" >&2; exit 2; }
"$program" | cmp -s - "$golden" || { echo "bench: $program does not print the banner" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The same empty environment and the same CPU for every command.
cpu=$(($(nproc) - 1))
clean() { env -i "$(command -v taskset)" --cpu-list "$cpu" "$@"; }

round=1
while [ "$round" -le "$rounds" ]; do
    clean "$(command -v hyperfine)" --shell=none --warmup 50 --runs "$runs" --style none \
        --export-csv "$work/round$round.csv" \
        --command-name idbanner "$program" \
        --command-name true /bin/true \
        --command-name cat "/bin/cat '$golden'" >/dev/null 2>"$work/hyperfine.log" ||
        { cat "$work/hyperfine.log" >&2; exit 1; }
    round=$((round + 1))
done

instructions() {
    clean "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected :/ { print $NF }'
}
i_prog=$(instructions "$program")
i_true=$(instructions /bin/true)
i_cat=$(instructions /bin/cat "$golden")

# Each round's CSV: command,mean,stddev,median,user,system,min,max (seconds).
cat "$work"/round*.csv | awk -F, -v ip="$i_prog" -v it="$i_true" -v ic="$i_cat" -v runs="$runs" '
    function median(a, n,    i, j, t) {
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == "idbanner" { p = $4 }
    $1 == "true"     { t = $4 }
    $1 == "cat"      { n++; c = $4; tp[n] = p * 1e6; tt[n] = t * 1e6; tc[n] = c * 1e6
                       vs_true[n] = p / t; vs_cat[n] = p / c }
    END {
        printf "%-24s %12s %12s %12s\n", "", "idbanner", "/bin/true", "cat banner"
        printf "%-24s %12.1f %12.1f %12.1f\n", "median wall time (us)",
            median(tp, n), median(tt, n), median(tc, n)
        printf "%-24s %12d %12d %12d\n", "instructions", ip, it, ic
        printf "\nidbanner / true: wall %.2fx (target <= 0.8x), instructions %.2fx (target <= 0.5x)\n",
            median(vs_true, n), ip / it
        printf "idbanner / cat:  wall %.2fx, instructions %.2fx\n", median(vs_cat, n), ip / ic
        printf "(wall: median of %d rounds of %d runs each; instructions: one callgrind run each)\n",
            n, runs
    }'
