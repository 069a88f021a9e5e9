#!/bin/sh
# Time the built idbanner programs side by side in one run, against the
# floor for this job (floor.S: one write and one exit system call, no C
# runtime), the cheapest standard process (/bin/true) and what a user would
# run instead (cat of the banner file), and print the ratios.
#
#   bench/bench.sh [BUILD_DIR...]
#
# BUILD_DIR defaults to build/default, and build/linux-musl when it is built;
# each holds an idbanner to measure.  It builds only the floor, in a scratch
# directory.
#
# Wall time: hyperfine, in many short rounds that take all the commands in
# turn, on one CPU; a round gives each command's median, and each figure is
# the median over the rounds of its ratio within a round, so that a burst of
# load on a shared machine moves it little.
# Instructions: valgrind --tool=callgrind, which counts exactly the same for
# the same binary and environment, whatever the machine's load.
# Every command runs with the same empty environment: start-up code walks the
# environment, so an inherited one would move the counts with its size.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
golden=$top/tests/banner.txt
rounds=${IDBANNER_BENCH_ROUNDS:-20}
runs=${IDBANNER_BENCH_RUNS:-250}

if [ "$#" -eq 0 ]; then
    set -- "$top/build/default"
    [ -x "$top/build/linux-musl/idbanner" ] && set -- "$@" "$top/build/linux-musl"
fi

for tool in hyperfine valgrind taskset awk cc; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# hyperfine splits each command as a shell would, so every path in one is
# quoted: a checkout's path may hold spaces or quotes.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# The commands: a name and a command line each, floor first.
cc -nostdlib -static -Xassembler -I -Xassembler "$top/tests" -o "$work/floor" "$here/floor.S"
printf '%s\n' floor "$(quote "$work/floor")" >"$work/commands"
for build in "$@"; do
    program=$build/idbanner
    [ -x "$program" ] || { echo "bench: no program at $program; build it first" >&2; exit 2; }
    printf '%s\n' "$(basename "$build")" "$(quote "$program")" >>"$work/commands"
done
printf '%s\n' /bin/true /bin/true "cat banner" "/bin/cat $(quote "$golden")" >>"$work/commands"

# Each command that stands for the banner must print it.
while read -r name && read -r command; do
    case $name in /bin/true) continue ;; esac
    eval "$command" </dev/null | cmp -s - "$golden" ||
        { echo "bench: $name does not print the banner" >&2; exit 1; }
done <"$work/commands"

# The same empty environment and the same CPU for every command.
cpu=$(($(nproc) - 1))
clean() { env -i "$(command -v taskset)" --cpu-list "$cpu" "$@"; }

set --
while read -r name && read -r command; do
    set -- "$@" --command-name "$name" "$command"
done <"$work/commands"

round=1
while [ "$round" -le "$rounds" ]; do
    printf 'bench: round %d of %d\n' "$round" "$rounds" >&2
    clean "$(command -v hyperfine)" --shell=none --warmup 50 --runs "$runs" --style none \
        --export-csv "$work/round$round.csv" "$@" >/dev/null 2>"$work/hyperfine.log" ||
        { cat "$work/hyperfine.log" >&2; exit 1; }
    round=$((round + 1))
done

# One callgrind run of each command: "name count" lines.
while read -r name && read -r command; do
    count=$(eval "clean $(command -v valgrind) --tool=callgrind --callgrind-out-file=/dev/null $command" \
        </dev/null 2>&1 >/dev/null | awk '/Collected :/ { print $NF }')
    printf '%s\t%s\n' "$name" "$count"
done <"$work/commands" >"$work/instructions"

# Each round's CSV: command,mean,stddev,median,user,system,min,max (seconds).
for file in "$work"/round*.csv; do
    sed 1d "$file"
    echo "end of round"
done | awk -F'[,\t]' -v runs="$runs" -v counts="$work/instructions" '
    function median(a, k, n,    i, j, t, v) {
        for (i = 1; i <= n; i++) v[i] = a[k, i]
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    BEGIN { while ((getline line < counts) > 0) { split(line, f, "\t"); count[f[1]] = f[2] } }
    $0 == "end of round" {
        n++
        for (c = 1; c <= m; c++) {
            wall[name[c], n] = t[name[c]] * 1e6
            vs_floor[name[c], n] = t[name[c]] / t["floor"]
            vs_true[name[c], n] = t[name[c]] / t["/bin/true"]
        }
        next
    }
    n == 0 { name[++m] = $1 }
    { t[$1] = $4 }
    END {
        printf "%-12s %14s %10s %10s %14s\n", "", "wall time (us)", "vs floor", "vs true",
            "instructions"
        for (c = 1; c <= m; c++) {
            k = name[c]
            printf "%-12s %14.1f %9.2fx %9.2fx %14d\n", k, median(wall, k, n),
                median(vs_floor, k, n), median(vs_true, k, n), count[k]
        }
        if ("linux-musl" in count)
            printf "\nlinux-musl goals: wall %.2fx the floor (at most 1.2x), %d instructions (at most 5000)\n",
                median(vs_floor, "linux-musl", n), count["linux-musl"]
        printf "(wall: medians of %d rounds of %d runs each; instructions: one callgrind run each)\n",
            n, runs
    }'
