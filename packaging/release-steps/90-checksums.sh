# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# SHA256SUMS of everything published; with the OpenPGP key, it and the
# source archive are signed.  The manifests' and the repository's trees are
# published otherwise, so neither is listed.
(cd "$out" && find . -type f ! -path './manifests/*' ! -path './repository/*' -printf '%P\n' | LC_ALL=C sort |
    xargs -d '\n' sha256sum --) >"$logs/SHA256SUMS"
mv "$logs/SHA256SUMS" "$out/SHA256SUMS"

if given IDBANNER_OPENPGP_KEY; then
    for file in SHA256SUMS "$source_archive"; do
        # gpg's own words, should it fail here after the key signed once.
        gpg --batch --quiet --yes "${passphrase[@]}" "${signers[@]}" --armor --detach-sign \
            --output "$out/$file.asc" "$out/$file" 2>"$logs/gpg.log" || {
            cat "$logs/gpg.log" >&2
            fail "could not sign $file with IDBANNER_OPENPGP_KEY"
        }
    done
    echo "release: signed SHA256SUMS and $source_archive (.asc)"
fi
