# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The RPM repository, for dnf.  OUT's .rpm files are signed in place.
if [ -n "$(find "$out" -maxdepth 1 -name '*.rpm' -print -quit)" ]; then
    if ! given IDBANNER_OPENPGP_KEY; then
        echo "release: no IDBANNER_OPENPGP_KEY: the .rpm files are unsigned, and no RPM repository is made"
    else
        [ -n "$repository_url" ] ||
            fail "IDBANNER_REPOSITORY_URL is not set, and $IDBANNER_HOMEPAGE_URL is on no forge whose static site it defaults to"
        printf 'release: %-14s ' "rpm repository"
        rpm_options=(--out "$out/repository" --url "$repository_url" --revision "$committed")
        for key in "${keys_by_age[@]}"; do rpm_options+=(--key "$key"); done
        ! given IDBANNER_OPENPGP_PASSPHRASE_FILE ||
            rpm_options+=(--passphrase-file "$IDBANNER_OPENPGP_PASSPHRASE_FILE")
        ! given IDBANNER_PREVIOUS_REPOSITORY_URL ||
            rpm_options+=(--previous "$IDBANNER_PREVIOUS_REPOSITORY_URL")
        packaging/rpm-repository "${rpm_options[@]}" "$out"/*.rpm >"$logs/rpm-repository.log" 2>&1 ||
            { echo "failed"; cat "$logs/rpm-repository.log" >&2; exit 1; }
        echo "done: the .rpm files signed, repository/rpm/ and repository/idbanner.repo"
        # The keys at the repository's root, which the .repo names, unless
        # the APT repository put them there.
        if [ ! -e "$out/repository/idbanner-archive-keyring.asc" ]; then
            gpg --batch --export "${signing_keys[@]}" >"$out/repository/idbanner-archive-keyring.pgp"
            gpg --batch --armor --export "${signing_keys[@]}" >"$out/repository/idbanner-archive-keyring.asc"
        fi
    fi
fi
