# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# reproducible programs, packages and source archive: the builder's root (.ci/builder-root)
# The builder's root must make the same bytes as this tree's builds.
started=$SECONDS
if ! wait "$builder_pid"; then
    cat "$work/root-builder.log"
    echo "the builder's root: failed"
    exit 1
fi
remaining=()
for pid in "${root_pids[@]}"; do
    [ "$pid" = "$builder_pid" ] || remaining+=("$pid")
done
root_pids=("${remaining[@]}")
echo "the builder's root: waited for $((SECONDS - started)) s"
grep -E '^(=== |builder-root: |\+ )' "$work/root-builder.log"
{
    for preset in $package_presets; do
        for file in build/"$preset"/idbanner build/"$preset"/idbanner.exe; do
            [ ! -f "$file" ] || echo "$file"
        done
    done
    artifacts
    echo "$source_archive"
} >"$work/binaries.list"
# The same bytes as the host's, which the workflows linted: nothing to lint again.
while read -r file; do
    same "$file" "$work/builder/out/$file"
done <"$work/binaries.list"
