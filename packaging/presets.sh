# shellcheck shell=sh
# What the scripts read of the build's configuration, one way each.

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

# repository_url: where a release's repositories are published:
# IDBANNER_REPOSITORY_URL, or by default the forge's static site of the
# homepage's repository (IDBANNER_HOMEPAGE_URL), https://OWNER.github.io/NAME
# for https://github.com/OWNER/NAME (and gitlab.com's gitlab.io,
# codeberg.org's codeberg.page); nothing for any other forge's.
repository_url() (
    if [ -n "${IDBANNER_REPOSITORY_URL:-}" ]; then
        echo "$IDBANNER_REPOSITORY_URL"
        exit
    fi
    echo "${IDBANNER_HOMEPAGE_URL:-}" | sed -n -E \
        -e 's|^https://github\.com/([^/]+)/([^/]+)/*$|https://\L\1\E.github.io/\2|p' \
        -e 's|^https://gitlab\.com/([^/]+)/([^/]+)/*$|https://\L\1\E.gitlab.io/\2|p' \
        -e 's|^https://codeberg\.org/([^/]+)/([^/]+)/*$|https://\L\1\E.codeberg.page/\2|p'
)

# configured_version BUILD_DIR: the version that CMake read from project()
# when it configured BUILD_DIR.
configured_version() {
    cached "$1" CMAKE_PROJECT_VERSION
}
