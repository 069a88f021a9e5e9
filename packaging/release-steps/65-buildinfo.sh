# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The build environment, for anyone who would rebuild an artifact.
# shellcheck disable=SC2086 # a list of presets
python3 packaging/buildinfo.py --version "$version" $release_presets >"$logs/buildinfo" ||
    fail "could not list the packages that the builds used (packaging/buildinfo.py)"
mv "$logs/buildinfo" "$out/idbanner-$version.buildinfo"
