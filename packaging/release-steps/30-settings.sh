# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The settings besides the secrets, checked before anything is built.

# Real addresses, or no release: no setting names a placeholder domain,
# and the contact has one of its forms.
for setting in IDBANNER_CONTACT IDBANNER_HOMEPAGE_URL IDBANNER_RELEASE_URL \
    IDBANNER_RELEASE_NOTES_URL IDBANNER_LATEST_URL IDBANNER_LICENSE_URL \
    IDBANNER_TIMESTAMP_URL IDBANNER_PREVIOUS_REPOSITORY_URL; do
    if [ -z "${!setting:-}" ]; then
        case $setting in
        IDBANNER_CONTACT | IDBANNER_HOMEPAGE_URL)
            fail "$setting is not set: a release names the publisher's real addresses" ;;
        esac
    elif names_placeholder "${!setting}"; then
        fail "$setting names a placeholder (${!setting}): a release names real addresses"
    fi
done
said=$(cmake -DCONTACT="$IDBANNER_CONTACT" -P cmake/contact.cmake 2>/dev/null) || fail "$said"
# The presets pass both on to the packages.
export IDBANNER_CONTACT IDBANNER_HOMEPAGE_URL

repository_url=$(repository_url)
if [ -n "$repository_url" ] && names_placeholder "$repository_url"; then
    fail "IDBANNER_REPOSITORY_URL names a placeholder ($repository_url): a release names real addresses"
fi

release_presets=${IDBANNER_RELEASE_PRESETS:-$(presets package)}
# The presets that make .debs, whose repository needs the key.
makes_debs=
for preset in $release_presets; do
    if cmake -N --preset "$preset" 2>/dev/null |
        grep -q '^  IDBANNER_PACKAGE_FORMATS=".*\bdeb\b'; then
        makes_debs=yes
    fi
done
if [ -n "$makes_debs" ]; then
    given IDBANNER_OPENPGP_KEY ||
        fail "IDBANNER_OPENPGP_KEY is missing: the release makes .debs, whose APT repository is signed or not made"
    [ -n "$repository_url" ] ||
        fail "IDBANNER_REPOSITORY_URL is not set, and $IDBANNER_HOMEPAGE_URL is on no forge whose static site it defaults to"
    need_tool apt-ftparchive "the APT repository (apt-utils)"
    need_tool dpkg-deb "the APT repository"
fi

# The release's own addresses, given or in the homepage's forge's layout.
# A forge of no known layout is refused, naming the settings it needs.
missing=()
for setting in IDBANNER_RELEASE_URL IDBANNER_RELEASE_NOTES_URL IDBANNER_LATEST_URL \
    IDBANNER_LICENSE_URL; do
    [ -n "$(release_url "$setting")" ] || missing+=("$setting")
done
[ "${#missing[@]}" -eq 0 ] || fail "$IDBANNER_HOMEPAGE_URL is on no forge whose layout" \
    "gives the release's addresses: set ${missing[*]}"
url=$(release_url IDBANNER_RELEASE_URL)
notes_url=$(release_url IDBANNER_RELEASE_NOTES_URL)
latest_url=$(release_url IDBANNER_LATEST_URL)
license_url=$(release_url IDBANNER_LICENSE_URL)
# Every package that the release publishes is linted.
need_tool lintian "the lint of the .deb files"
need_tool rpmlint "the lint of the .rpm files"
# The Windows zip's manifests are written with python3-yaml.
for preset in $release_presets; do
    if [ "$preset" = windows-x64 ] && ! python3 -c 'import yaml' 2>/dev/null; then
        fail "the winget manifests need python3's yaml module (python3-yaml), which is not installed"
    fi
done

if ! given IDBANNER_OPENPGP_KEY && ! given IDBANNER_AUTHENTICODE_PFX; then
    echo "release: no signing keys given (IDBANNER_OPENPGP_KEY, IDBANNER_AUTHENTICODE_PFX):" \
        "this release is unsigned"
elif ! given IDBANNER_AUTHENTICODE_PFX; then
    echo "release: no IDBANNER_AUTHENTICODE_PFX: the Windows program is unsigned"
elif ! given IDBANNER_OPENPGP_KEY; then
    echo "release: no IDBANNER_OPENPGP_KEY: SHA256SUMS is unsigned"
fi
