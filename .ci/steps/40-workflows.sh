# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# every workflow preset (.ci/workflows), and the artifacts kept
# With whatever python3 comes first on PATH, as on a newcomer's machine:
# the tests find one with their modules.
bash .ci/workflows

# From here on, the python3 that .ci/packages installs, whose modules are
# Debian's packages (python3-yaml, python3-jsonschema), as the release's
# scripts and checks import them.
export PATH=/usr/bin:$PATH

version=$(configured_version build/default)
package_presets=$(presets package)

# This version's release artifacts, as the package presets made them
# (packaging/artifacts.py), a path a line.
artifacts() {
    for preset in $package_presets; do
        python3 packaging/artifacts.py "build/$preset" "$version" | cut -d ' ' -f 2-
    done
}
# Kept, for the forge to keep with the run, and to compare with later.
packaged_at=$(date +%s)
rm -rf build/ci-artifacts
mkdir build/ci-artifacts
artifacts >"$work/packages.list"
xargs -d '\n' cp -t build/ci-artifacts/ <"$work/packages.list"
# And for the builder's root, which waits for them.
mkdir "$work/builder/artifacts"
xargs -d '\n' cp -t "$work/builder/artifacts/" <"$work/packages.list"
: >"$work/builder/artifacts.done"
