# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# install every build's packages (.ci/packages), and the buildinfo for the builder's root
# apt's lists stay as the roots read their mirror from them.
install_packages --updated
# What the builds use, at the mirror's versions: a fresh root of this
# release gets those, and a package installed here before, at a version
# that the mirror no longer serves, would not be the builder's.
buildinfo() {
    # shellcheck disable=SC2046 # a list of presets
    python3 packaging/buildinfo.py --version "$1" $(presets package)
}
# shellcheck disable=SC2046 # a list of packages
apt-get install -y --no-install-recommends --only-upgrade \
    $(buildinfo 0 | sed -n 's/^ \([^ ]*\) (= .*/\1/p')
# The version, as CMake reads it from project(): a configure, no build.
cmake -S . -B "$work/version" -DBUILD_TESTING=OFF >/dev/null
buildinfo "$(configured_version "$work/version")" >"$work/builder/idbanner.buildinfo.new"
mv "$work/builder/idbanner.buildinfo.new" "$work/builder/idbanner.buildinfo"
