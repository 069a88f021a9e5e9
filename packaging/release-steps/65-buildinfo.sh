# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The build environment, for anyone who would rebuild an artifact: the
# Debian release and every package that the builds used, at its version.
# It has the format of Debian's own .buildinfo, and is named as Debian
# names its own; packaging/buildinfo.py says more.
# shellcheck disable=SC2086 # a list of presets
python3 packaging/buildinfo.py --version "$version" $release_presets >"$logs/buildinfo" ||
    fail "could not list the packages that the builds used (packaging/buildinfo.py)"
mv "$logs/buildinfo" "$out/idbanner-$version.buildinfo"
