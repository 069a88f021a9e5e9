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

# forge: the forge of the homepage, where IDBANNER_HOMEPAGE_URL is
# https://FORGE/OWNER/NAME on a forge whose layout the scripts know.
# Nothing for any other address.
forge() {
    echo "${IDBANNER_HOMEPAGE_URL:-}" |
        sed -n -E 's#^https://(github\.com|gitlab\.com|codeberg\.org)/[^/]+/[^/]+/*$#\1#p'
}

# repository_url: where a release's repositories are published.
# It is IDBANNER_REPOSITORY_URL, or else the forge's static site of the
# homepage's repository: https://OWNER.github.io/NAME, say.
# Nothing for any other forge.
repository_url() (
    if [ -n "${IDBANNER_REPOSITORY_URL:-}" ]; then
        echo "$IDBANNER_REPOSITORY_URL"
        exit
    fi
    case $(forge) in
    github.com) site=github.io ;;
    gitlab.com) site=gitlab.io ;;
    codeberg.org) site=codeberg.page ;;
    *) exit 0 ;;
    esac
    echo "$IDBANNER_HOMEPAGE_URL" |
        sed -E "s#^https://[^/]+/([^/]+)/([^/]+)/*\$#https://\\L\\1\\E.$site/\\2#"
)

# release_url SETTING: the address that a release's setting gives, or else
# the one of the homepage's forge's layout.  Nothing where the forge has no
# such layout: gitlab.com's downloads are where the publisher links them.
release_url() (
    eval "given=\${$1:-}"
    if [ -n "$given" ]; then
        echo "$given"
        exit
    fi
    home=$(echo "${IDBANNER_HOMEPAGE_URL:-}" | sed 's#/*$##')
    case $(forge):$1 in
    github.com:IDBANNER_RELEASE_URL | codeberg.org:IDBANNER_RELEASE_URL)
        echo "$home/releases/download/v{version}/{file}" ;;
    github.com:IDBANNER_RELEASE_NOTES_URL | codeberg.org:IDBANNER_RELEASE_NOTES_URL)
        echo "$home/releases/tag/v{version}" ;;
    github.com:IDBANNER_LATEST_URL | codeberg.org:IDBANNER_LATEST_URL)
        echo "$home/releases/latest" ;;
    github.com:IDBANNER_LICENSE_URL) echo "$home/blob/v{version}/LICENSE" ;;
    codeberg.org:IDBANNER_LICENSE_URL) echo "$home/src/tag/v{version}/LICENSE" ;;
    gitlab.com:IDBANNER_RELEASE_NOTES_URL) echo "$home/-/releases/v{version}" ;;
    gitlab.com:IDBANNER_LATEST_URL) echo "$home/-/releases/permalink/latest" ;;
    gitlab.com:IDBANNER_LICENSE_URL) echo "$home/-/blob/v{version}/LICENSE" ;;
    esac
)

# names_placeholder VALUE: a status of 0 where VALUE names a placeholder
# domain, which no one owns.
names_placeholder() {
    printf '%s\n' "$1" | grep -qiF "$(grep -v '^#' packaging/placeholders)"
}

# configured_version BUILD_DIR: the version that CMake read from project()
# when it configured BUILD_DIR.
configured_version() {
    cached "$1" CMAKE_PROJECT_VERSION
}
