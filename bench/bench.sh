#!/bin/sh
# Time the built idbanner programs side by side in one run, each against
# the floor for its job, and say for each goal whether this run met it (it
# gates nothing).
#
#   bench/bench.sh [BUILD_DIR...]
#
# BUILD_DIR defaults to every package preset's build directory that holds a
# program; a program for another CPU is skipped, with a line saying so.  It
# builds only the floors, in a scratch directory.  Every command runs on
# the last CPU, which the system's own work uses least.  Each has the same
# empty environment: start-up code walks it, so an inherited one would
# move the counts with its size.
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
# The scratch goes.  With a Windows build, the server of the benchmark's
# prefix is killed first, then the directory that Wine leaves in /tmp
# removed.
cleanup() {
    if [ -n "$wineserver" ]; then
        WINEPREFIX=$work/wine-prefix "$wineserver" -k 2>/dev/null || :
        WINEPREFIX=$work/wine-prefix sh "$top/tests/wine.sh" stop "$wineserver" || :
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cpu=$(($(nproc) - 1))
taskset=$(command -v taskset)
# shellcheck source=bench/rounds.sh
. "$here/rounds.sh"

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
        # own word for it, as uname -m says it.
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

if [ -s "$work/linux.builds" ]; then
    # shellcheck source=bench/linux.sh
    . "$here/linux.sh"
fi
if [ -n "$windows_build" ]; then
    # shellcheck source=bench/windows.sh
    . "$here/windows.sh"
fi
