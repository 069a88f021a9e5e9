# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# benchmark smoke run, from a path with a blank (its figures gate nothing)
blank="$work/new user"
ln -s "$PWD" "$blank"
bench_builds=()
for preset in $package_presets; do
    bench_builds+=("$blank/build/$preset")
done
IDBANNER_BENCH_ROUNDS=2 IDBANNER_BENCH_RUNS=50 IDBANNER_BENCH_WINDOWS_RUNS=10 \
    "$blank/bench/bench.sh" "${bench_builds[@]}"
