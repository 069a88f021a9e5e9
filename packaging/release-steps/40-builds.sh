# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# Every preset of the release runs its workflow, all at once, each with its
# own build tree and log.  A failure shows its whole log.
# OUT gets every package that a build checksummed.
out=$(mkdir -p "$out" && cd "$out" && pwd)
logs=$top/build/release-logs
mkdir -p "$logs"

declare -A workflow_pids=()
for preset in $release_presets; do
    # shellcheck disable=SC2016 # expanded by the shell that runs the workflow
    bash -c 'started=$SECONDS
        cmake --workflow --preset "$1" --fresh >"$2" 2>&1 || exit
        echo "$((SECONDS - started))" >"$2.seconds"' workflow "$preset" "$logs/$preset.log" &
    workflow_pids[$preset]=$!
done
failed=
for preset in $release_presets; do
    printf 'release: %-14s ' "$preset"
    # A failure fails the release once every workflow has ended.
    if ! wait "${workflow_pids[$preset]}"; then
        echo "failed"
        cat "$logs/$preset.log" >&2
        failed=${failed:-$preset}
        continue
    fi
    for checksum in build/"$preset"/*.sha256; do
        cp "${checksum%.sha256}" "$out/"
    done
    echo "done in $(cat "$logs/$preset.log.seconds") s"
done
[ -z "$failed" ] || fail "$failed failed; its whole log is $logs/$failed.log"

# The version, as CMake read it from project() in the last preset's build.
configured=build/$preset
version=$(configured_version "$configured") ||
    fail "no CMAKE_PROJECT_VERSION in $configured/CMakeCache.txt"
