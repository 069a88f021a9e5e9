# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The OpenPGP key, in a keyring of the release's own.  It must import, be
# secret and sign before anything is built.  Every secret key of
# IDBANNER_OPENPGP_KEY signs: two while one replaces the other.
if given IDBANNER_OPENPGP_PASSPHRASE_FILE && ! given IDBANNER_OPENPGP_KEY; then
    fail "IDBANNER_OPENPGP_KEY is missing: a passphrase is given without the key"
fi
passphrase=()
if given IDBANNER_OPENPGP_KEY; then
    need_file IDBANNER_OPENPGP_KEY
    ! given IDBANNER_OPENPGP_PASSPHRASE_FILE || need_file IDBANNER_OPENPGP_PASSPHRASE_FILE
    need_tool gpg IDBANNER_OPENPGP_KEY
    # The keyring is removed as the release ends, and its agent stopped.
    # Its socket directory goes too: one in /run/user/UID/gnupg would outlive it.
    GNUPGHOME=$(mktemp -d)
    export GNUPGHOME
    trap 'gpgconf --kill all >/dev/null 2>&1 || :
        gpgconf --remove-socketdir >/dev/null 2>&1 || :
        rm -rf "$GNUPGHOME"' EXIT
    gpg --batch --quiet --import "$IDBANNER_OPENPGP_KEY" >/dev/null 2>&1 ||
        fail "IDBANNER_OPENPGP_KEY holds no key that gpg can import"
    gpg --batch --list-secret-keys --with-colons 2>/dev/null | grep '^sec' >/dev/null ||
        fail "IDBANNER_OPENPGP_KEY holds no secret key, only a public one"
    if given IDBANNER_OPENPGP_PASSPHRASE_FILE; then
        passphrase=(--pinentry-mode loopback --passphrase-file "$IDBANNER_OPENPGP_PASSPHRASE_FILE")
    else
        passphrase=(--pinentry-mode loopback --passphrase '')
    fi
    # Every secret key signs; none may expire within 90 days.
    mapfile -t signing_keys < <(gpg --batch --list-secret-keys --with-colons 2>/dev/null |
        awk -F: '/^sec/ { primary = 1; next } primary && /^fpr/ { print $10; primary = 0 }')
    signers=()
    for key in "${signing_keys[@]}"; do signers+=(--local-user "$key!"); done
    echo "idbanner" | gpg --batch --quiet "${passphrase[@]}" "${signers[@]}" --detach-sign \
        >/dev/null 2>&1 ||
        fail "IDBANNER_OPENPGP_KEY does not sign: a wrong or missing IDBANNER_OPENPGP_PASSPHRASE_FILE"
    soon=$(($(date +%s) + 90 * 86400))
    for key in "${signing_keys[@]}"; do
        # The key's own expiry, and the latest of its signing (sub)keys'
        # that are not expired or revoked (none: never).
        expires=$(gpg --batch --list-secret-keys --with-colons "$key" 2>/dev/null | awk -F: '
            /^sec/ { primary = $7 }
            /^(sec|ssb)/ && $12 ~ /s/ && $2 !~ /[er]/ {
                if ($7 == "") never = 1; else if ($7 > latest) latest = $7 }
            END { e = never ? "" : latest
                  if (primary != "" && (e == "" || primary < e)) e = primary; print e }')
        if [ -n "$expires" ] && [ "$expires" -lt "$soon" ]; then
            fail "the key $key of IDBANNER_OPENPGP_KEY expires on" \
                "$(date -u -d "@$expires" +%Y-%m-%d), within 90 days: extend it or make a new one"
        fi
    done
    # The secret keys' fingerprints, by creation time: in a rotation, the
    # newest signs the .rpm files.
    mapfile -t keys_by_age < <(gpg --batch --list-secret-keys --with-colons |
        awk -F: '$1 == "sec" { created = $6 } $1 == "fpr" && created { print created, $10; created = "" }' |
        sort -n | cut -d' ' -f2)
    newest_key=${keys_by_age[-1]}
fi
