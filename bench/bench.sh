#!/bin/sh
# Time the built idbanner programs side by side in one run, each against
# the floor for its job, and say for each goal whether this run met it (it
# gates nothing).
#
#   bench/bench.sh [BUILD_DIR...]
#
# BUILD_DIR defaults to every package preset's build directory that holds a
# program; a program for another CPU than this one's is skipped, with a line
# saying so.  It builds only the floors, in a scratch directory.
#
# A Linux program is measured against floor-PROCESSOR.S, named as uname -m
# names the CPU (one write and one exit system call, no C runtime; x86_64
# and aarch64, else the Linux builds are skipped with a line saying so), the cheapest standard process (/bin/true) and
# what a user would run instead (cat of the banner file).  A Windows
# program (idbanner.exe) is measured under Wine against floor-windows.S
# (WriteFile and ExitProcess, no C runtime), with the modules each loads;
# Wine's own start-up is most of each run, so that ratio understates the
# difference on Windows itself.  It runs in a Wine prefix in the scratch
# directory, whose server is killed at the end and whose server directory in
# /tmp is removed then (tests/wine.sh stop).
#
# Wall time: hyperfine, in many short rounds that take all the commands in
# turn; a round gives each command's median, and each figure is the median
# over the rounds of its ratio within a round, so that a burst of load on a
# shared machine moves it little.  Instructions (Linux): valgrind
# --tool=callgrind, which counts exactly the same for the same binary and
# environment, whatever the machine's load.  Every command runs on the same
# CPU, the last (the one the system's own work uses least), with the same
# empty environment: start-up code walks the environment, so an inherited
# one would move the counts with its size.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
golden=$top/tests/banner.txt
rounds=${IDBANNER_BENCH_ROUNDS:-20}
runs=${IDBANNER_BENCH_RUNS:-250}
# A run under Wine takes some 60 ms, a hundred times a native one: fewer.
windows_runs=${IDBANNER_BENCH_WINDOWS_RUNS:-25}

# shellcheck source=packaging/presets.sh
. "$top/packaging/presets.sh"
if [ "$#" -eq 0 ]; then
    for build in $(cd "$top" && presets package); do
        if [ -x "$top/build/$build/idbanner" ] || [ -f "$top/build/$build/idbanner.exe" ]; then
            set -- "$@" "$top/build/$build"
        fi
    done
fi

for tool in hyperfine valgrind taskset awk cc; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
wineserver=
# The scratch goes, and with a Windows build, the server of the benchmark's
# prefix is killed first, then its directory in /tmp removed (tests/wine.sh
# stop: Wine leaves it).
cleanup() {
    if [ -n "$wineserver" ]; then
        WINEPREFIX=$work/wine-prefix "$wineserver" -k 2>/dev/null || :
        WINEPREFIX=$work/wine-prefix sh "$here/../tests/wine.sh" stop "$wineserver" || :
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# hyperfine splits each command as a shell would, so every path in one is
# quoted: a checkout's path may hold spaces or quotes.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

cpu=$(($(nproc) - 1))
taskset=$(command -v taskset)
hyperfine=$(command -v hyperfine)

# measure SET RUNS VARIABLE=VALUE...: time the commands of $work/SET.commands
# (name and command line, a line each, the floor first) in rounds of RUNS
# runs, with those variables alone in the environment; each round's CSV
# goes to $work/SET.roundN.csv.
measure() {
    set_name=$1
    set_runs=$2
    shift 2
    # Each command that stands for the banner must print it, and succeed.
    while read -r name && read -r command; do
        case $name in /bin/true) continue ;; esac
        expected=$golden
        [ "$set_name" = windows ] && expected=$work/windows/banner.txt
        status=0
        eval "env -i $* $command" </dev/null >"$work/printed" || status=$?
        if [ "$status" -ne 0 ] || ! cmp -s "$work/printed" "$expected"; then
            echo "bench: $name does not print the banner (status $status)" >&2
            exit 1
        fi
    done <"$work/$set_name.commands"

    set -- "$@" "$taskset" --cpu-list "$cpu" "$hyperfine" --shell=none \
        --warmup $((set_runs / 5)) --runs "$set_runs" --style none
    while read -r name && read -r command; do
        set -- "$@" --command-name "$name" "$command"
    done <"$work/$set_name.commands"
    # Under Wine, rarely, a run ends with a failing status (seen once, in a
    # CI run on two cores), and hyperfine stops the round: the round is run
    # again, saying so, up to this many attempts in all.  The programs passed
    # the check above, and one that fails every time still fails the
    # benchmark.
    attempts=3
    round=1
    while [ "$round" -le "$rounds" ]; do
        printf 'bench: %s, round %d of %d\n' "$set_name" "$round" "$rounds" >&2
        attempt=1
        until env -i "$@" --export-csv "$work/$set_name.round$round.csv" >/dev/null \
            2>"$work/hyperfine.log"; do
            if [ "$set_name" != windows ] || [ "$attempt" -ge "$attempts" ]; then
                cat "$work/hyperfine.log" >&2
                exit 1
            fi
            attempt=$((attempt + 1))
            printf 'bench: a run under Wine failed (hyperfine: %s); the round again, attempt %d of %d\n' \
                "$(sed -n 's/^Error: \([^.]*\)\..*/\1/p' "$work/hyperfine.log" | head -n 1)" \
                "$attempt" "$attempts" >&2
        done
        round=$((round + 1))
    done
}

# summarise SET FLOOR RUNS: each command's median wall time and ratios over the
# rounds, and the extra column of $work/SET.extra ("name value" lines).
summarise() {
    for file in "$work/$1".round*.csv; do
        sed 1d "$file"
        echo "end of round"
    done | awk -F'[,\t]' -v runs="$3" -v extra="$work/$1.extra" -v floor="$2" \
        -v goals="$work/$1.goals" '
        function median(a, k, n,    i, j, t, v) {
            for (i = 1; i <= n; i++) v[i] = a[k, i]
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        BEGIN {
            while ((getline line < extra) > 0) { split(line, f, "\t"); more[f[1]] = f[2] }
            while ((getline line < goals) > 0) { split(line, f, "\t"); goal[f[1]] = f[2] }
        }
        $0 == "end of round" {
            n++
            for (c = 1; c <= m; c++) {
                wall[name[c], n] = t[name[c]] * 1e6
                vs_floor[name[c], n] = t[name[c]] / t[floor]
                if ("/bin/true" in t) vs_true[name[c], n] = t[name[c]] / t["/bin/true"]
            }
            next
        }
        n == 0 { name[++m] = $1 }
        { t[$1] = $4 }
        END {
            for (c = 1; c <= m; c++) {
                k = name[c]
                line = sprintf("%-12s %10.1f us %8.2fx the floor", k, median(wall, k, n),
                               median(vs_floor, k, n))
                if ((k, 1) in vs_true) line = line sprintf(" %8.2fx /bin/true", median(vs_true, k, n))
                if (k in more) line = line "   " more[k]
                print line
            }
            for (k in goal) {
                if (!((k, 1) in vs_floor)) continue  # not measured in this run
                split(goal[k], g, " ")
                ratio = median(vs_floor, k, n)
                printf "goal for %s: at most %sx the floor: %.2fx, %s\n", k, g[1], ratio,
                    ratio <= g[1] ? "met" : "NOT met"
            }
            printf "(wall: medians of %d rounds of %d runs each)\n", n, runs
        }'
}

# The Linux builds to measure, a path a line (a path may hold blanks).
: >"$work/linux.builds"
windows_build=
host=$(uname -m)
for build in "$@"; do
    if [ -f "$build/idbanner.exe" ]; then
        windows_build=$build
    elif [ -x "$build/idbanner" ]; then
        # A program for another CPU would run under an emulator, whose
        # timings say nothing of the program's own.  The CPU is the build's
        # own word for it, as uname -m says it (cmake/toolchains/cpus.cmake).
        processor=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' \
            "$build"/CMakeFiles/*/CMakeSystem.cmake)
        if [ "$processor" = "$host" ]; then
            printf '%s\n' "$build" >>"$work/linux.builds"
        else
            echo "bench: skipping $build: its program is for another CPU ($processor) than" \
                "this $host, and timings under an emulator mean nothing" >&2
        fi
    else
        echo "bench: no program in $build; build it first" >&2
        exit 2
    fi
done

floor_source=$here/floor-$host.S
if [ -s "$work/linux.builds" ] && [ ! -f "$floor_source" ]; then
    echo "bench: skipping the Linux builds: no floor is written for this CPU ($host)" >&2
elif [ -s "$work/linux.builds" ]; then
    cc -nostdlib -static -Xassembler -I -Xassembler "$top/tests" -o "$work/floor" "$floor_source"
    printf '%s\n' floor "$(quote "$work/floor")" >"$work/linux.commands"
    while IFS= read -r build; do
        printf '%s\n' "$(basename "$build")" "$(quote "$build/idbanner")" >>"$work/linux.commands"
    done <"$work/linux.builds"
    printf '%s\n' /bin/true /bin/true "cat banner" "/bin/cat $(quote "$golden")" \
        >>"$work/linux.commands"
    measure linux "$runs"

    # One callgrind run of each command.
    valgrind=$(command -v valgrind)
    while read -r name && read -r command; do
        count=$(eval "env -i $taskset --cpu-list $cpu $valgrind --tool=callgrind \
            --callgrind-out-file=/dev/null $command" </dev/null 2>&1 >/dev/null |
            awk '/Collected :/ { print $NF }')
        printf '%s\t%s instructions\n' "$name" "$count"
        if [ "$name" = linux-musl ]; then
            printf '%s\t%s\n' "$name" "$count" >"$work/musl.count"
        fi
    done <"$work/linux.commands" >"$work/linux.extra"
    printf 'linux-musl\t1.2\n' >"$work/linux.goals"
    summarise linux floor "$runs"
    if [ -f "$work/musl.count" ]; then
        count=$(cut -f2 "$work/musl.count")
        if [ "$count" -le 5000 ]; then met=met; else met="NOT met"; fi
        printf 'goal for linux-musl: at most 5000 instructions: %s, %s\n' "$count" "$met"
    fi
fi

if [ -n "$windows_build" ]; then
    mingw=$(command -v x86_64-w64-mingw32-gcc || command -v x86_64-w64-mingw32-gcc-posix || :)
    # The Wine loader and server that the build found (cmake/toolchains/).
    wine=$(cached "$windows_build" IDBANNER_WINE64 || :)
    wineserver=$(cached "$windows_build" IDBANNER_WINESERVER || :)
    if [ -z "$mingw" ] || [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
        echo "bench: the Windows build needs MinGW-w64's gcc and Wine" >&2
        exit 2
    fi
    mkdir "$work/windows"
    sed 's/$/\r/' "$golden" >"$work/windows/banner.txt"
    "$mingw" -nostdlib -e start -Xassembler -I -Xassembler "$work/windows" \
        -o "$work/windows/floor.exe" "$here/floor-windows.S" -lkernel32
    # A prefix of the benchmark's own, and a server kept for it, so that no
    # run pays for a server start.
    wine_env="WINEPREFIX=$work/wine-prefix $(grep -v '^#' "$here/../tests/wine.env" | tr '\n' ' ')"
    printf 'bench: making a Wine prefix\n' >&2
    # shellcheck disable=SC2086 # the variables are split on purpose
    env $wine_env "$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || {
        cat "$work/wineboot.log" >&2
        echo "bench: wineboot could not make the Wine prefix" >&2
        exit 1
    }
    # The server that wineboot started lingers, then exits, which a run
    # starting at that moment may not survive: wait for it to end, then
    # start the one that stays.
    # shellcheck disable=SC2086
    env $wine_env "$wineserver" -w </dev/null >/dev/null 2>&1 || :
    # shellcheck disable=SC2086
    env $wine_env "$wineserver" -p </dev/null >/dev/null 2>&1
    printf '%s\n' "windows floor" "$wine $(quote "$work/windows/floor.exe")" \
        "$(basename "$windows_build")" "$wine $(quote "$windows_build/idbanner.exe")" \
        >"$work/windows.commands"
    # shellcheck disable=SC2086 # the variables are split on purpose
    measure windows "$windows_runs" $wine_env
    while read -r name && read -r command; do
        modules=$(eval "env $wine_env WINEDEBUG=+loaddll $command" 2>&1 >/dev/null </dev/null |
            grep -c 'Loaded L')
        printf '%s\t%s modules loaded\n' "$name" "$modules"
    done <"$work/windows.commands" >"$work/windows.extra"
    printf '%s\t1.25\n' "$(basename "$windows_build")" >"$work/windows.goals"
    echo "(under Wine, whose own start-up is most of each run: the ratio understates Windows')"
    summarise windows "windows floor" "$windows_runs"
fi
