# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# Every .deb and .rpm that OUT publishes is linted, the keyring package
# and the signed .rpm files included.  An error or a warning fails the release.
mapfile -t debs < <(find "$out" -maxdepth 1 -name '*.deb' | LC_ALL=C sort)
mapfile -t rpms < <(find "$out" -maxdepth 1 -name '*.rpm' | LC_ALL=C sort)
if [ "${#debs[@]}" -gt 0 ] || [ "${#rpms[@]}" -gt 0 ]; then
    printf 'release: %-14s ' "lint"
    {
        [ "${#debs[@]}" -eq 0 ] || packaging/deb/lint "${debs[@]}"
        if [ "${#rpms[@]}" -gt 0 ]; then
            rpm_lint=(packaging/rpm/lint)
            # Signed by the newest key, where one signs.
            if given IDBANNER_OPENPGP_KEY; then
                gpg --batch --armor --export "$newest_key" >"$GNUPGHOME/rpm-key.asc"
                rpm_lint+=(--key "$GNUPGHOME/rpm-key.asc")
            fi
            "${rpm_lint[@]}" "${rpms[@]}"
        fi
    } >"$logs/lint.log" 2>&1 || { echo "failed"; cat "$logs/lint.log" >&2; exit 1; }
    echo "done: ${#debs[@]} .deb and ${#rpms[@]} .rpm files, no error or warning"
fi
