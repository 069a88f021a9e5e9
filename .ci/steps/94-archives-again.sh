# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# reproducible archives: the same packages again, a minute later at least
sleep $((packaged_at + 61 - $(date +%s) > 0 ? packaged_at + 61 - $(date +%s) : 0))
for preset in $package_presets; do
    cpack --preset "$preset" >/dev/null
done
while read -r artifact; do
    same "build/ci-artifacts/$(basename "$artifact")" "$artifact"
done <"$work/packages.list"
