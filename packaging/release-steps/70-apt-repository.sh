# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The signed APT repository of every .deb, and its keyring package beside them.
if [ -n "$makes_debs" ]; then
    printf 'release: %-14s ' "repository"
    repository_options=()
    for key in "${signing_keys[@]}"; do repository_options+=(--key "$key"); done
    ! given IDBANNER_PREVIOUS_REPOSITORY_URL ||
        repository_options+=(--previous "$IDBANNER_PREVIOUS_REPOSITORY_URL")
    ! given IDBANNER_OPENPGP_PASSPHRASE_FILE ||
        repository_options+=(--passphrase-file "$IDBANNER_OPENPGP_PASSPHRASE_FILE")
    packaging/apt-repository --out "$out/repository" --url "$repository_url" \
        --date "$committed" "${repository_options[@]}" --keyring-package-dir "$out" "$out"/*.deb \
        >"$logs/repository.log" 2>&1 || { echo "failed"; cat "$logs/repository.log" >&2; exit 1; }
    echo "done: $repository_url"
fi
