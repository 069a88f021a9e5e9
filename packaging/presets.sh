# shellcheck shell=sh
# What the scripts read of the build's configuration, one way each: sourced
# by .ci/run, .ci/workflows, packaging/release, packaging/tag-release and
# bench/bench.sh, from the checkout's top.

# presets KIND: the presets of CMakePresets.json of that kind (configure,
# build, test, package, workflow), a name a line, as cmake lists them.
presets() {
    cmake --list-presets="$1" | sed -n 's/^  "\([^"]*\)".*/\1/p'
}

# cached BUILD_DIR NAME: the value of a variable of BUILD_DIR's CMake
# cache; nothing, and a failing status, where it has none.
cached() {
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null | grep .
}

# configured_version BUILD_DIR: the version that CMake read from project()
# when it configured BUILD_DIR.
configured_version() {
    cached "$1" CMAKE_PROJECT_VERSION
}
