# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# release: the tag workflow's script with throwaway keys made here, then checked; refusals
# The keys and settings live and die with this run.  The OpenPGP key has a
# passphrase, as the publisher's does.  The presets: Windows's, as the
# signing touches the zip, one build of each other format, and another
# CPU's .rpm, which the x86-64 host signs.
keys="$work/keys"
mkdir -m 700 "$keys" "$keys/gnupg"
head -c 24 /dev/urandom | base64 >"$keys/password"
head -c 24 /dev/urandom | base64 >"$keys/passphrase"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=idbanner throwaway signer" \
    -addext extendedKeyUsage=codeSigning -keyout "$keys/key.pem" -out "$keys/certificate.pem" \
    2>/dev/null
openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/certificate.pem" \
    -passout "file:$keys/password" -out "$keys/signing.pfx"
GNUPGHOME="$keys/gnupg" gpg --batch --quiet --pinentry-mode loopback \
    --passphrase-file "$keys/passphrase" \
    --quick-gen-key "idbanner throwaway <throwaway@idbanner.test>" ed25519 sign never
GNUPGHOME="$keys/gnupg" gpg --batch --pinentry-mode loopback --passphrase-file "$keys/passphrase" \
    --armor --export-secret-keys >"$keys/openpgp.asc"
GNUPGHOME="$keys/gnupg" gpg --batch --armor --export >"$keys/public.asc"
GNUPGHOME="$keys/gnupg" gpg --batch --export >"$keys/public.gpg"
# The agent stopped, and its socket directory in /run/user/UID/gnupg,
# where there is one, removed.
GNUPGHOME="$keys/gnupg" gpgconf --kill all
GNUPGHOME="$keys/gnupg" gpgconf --remove-socketdir 2>/dev/null || :
git clone --quiet "$work/source.git" "$work/release/idbanner"
(
    cd "$work/release/idbanner" || exit
    IDBANNER_SECRET_OPENPGP_KEY=$(cat "$keys/openpgp.asc") \
        IDBANNER_SECRET_OPENPGP_PASSPHRASE=$(cat "$keys/passphrase") \
        IDBANNER_SECRET_AUTHENTICODE_PFX_BASE64=$(base64 -w0 "$keys/signing.pfx") \
        IDBANNER_SECRET_AUTHENTICODE_PASSWORD=$(cat "$keys/password") \
        IDBANNER_CONTACT="Idbanner Releases <releases@idbanner.test>" \
        IDBANNER_HOMEPAGE_URL=https://forge.test/idbanner \
        IDBANNER_RELEASE_URL='https://forge.test/idbanner/releases/v{version}/{file}' \
        IDBANNER_RELEASE_NOTES_URL='https://forge.test/idbanner/releases/v{version}' \
        IDBANNER_LATEST_URL=https://forge.test/idbanner/releases/latest \
        IDBANNER_LICENSE_URL='https://forge.test/idbanner/v{version}/LICENSE' \
        IDBANNER_REPOSITORY_URL=https://idbanner.forge.test IDBANNER_PREVIOUS_REPOSITORY_URL='' \
        IDBANNER_RELEASE_PRESETS="windows-x64 debian linux-musl linux-aarch64" \
        packaging/tag-release "v$version" "$work/release/out" "$work/release/publish.list"
) 2>&1 | tee "$work/release.log"
# The unsigned program to compare with: this tree's zip's.
python3 tests/unpack.py --build-dir build/windows-x64 --name idbanner.exe \
    --version "$version" --out "$work/unsigned"
# winget's and Scoop's published schemas, which this machine keeps beside
# the checkout (IDBANNER_SCHEMAS says where otherwise); they are theirs, not
# the project's to copy.
schemas=${IDBANNER_SCHEMAS:-$(cd .. && pwd)/shared/reference}
schema_options=()
if [ -d "$schemas" ]; then
    # The copies hold the bytes that the forge's release job pins.
    grep -v '^#' packaging/schemas.txt | awk '{ print $3 "  " $1 }' |
        (cd "$schemas" && sha256sum --check --strict)
    schema_options=(--schemas "$schemas")
else
    echo "release: no published manifest schemas in $schemas; the manifests are checked without them"
fi
# The unsigned .rpm of each build that makes one, against which the test
# holds the release's signed ones.
unsigned_rpms=()
for build in "$work/release/idbanner/build"/*/; do
    for rpm in $(python3 packaging/artifacts.py "$build" "$version" |
        awk '$1 == "rpm" { print $2 }'); do
        unsigned_rpms+=(--unsigned-rpm "$rpm")
    done
done
python3 tests/release_test.py --release packaging/release --tag-release packaging/tag-release \
    --version "$version" --release-dir "$work/release/out" \
    --publish-list "$work/release/publish.list" --keyring "$keys/public.gpg" \
    --public-key "$keys/public.asc" --openpgp-key "$keys/openpgp.asc" \
    --openpgp-passphrase-file "$keys/passphrase" --certificate "$keys/certificate.pem" \
    --pfx "$keys/signing.pfx" --unsigned-program "$work/unsigned/idbanner.exe" \
    --password-file "$keys/password" --log "$work/release.log" "${schema_options[@]}" \
    "${unsigned_rpms[@]}" \
    --repository-url https://idbanner.forge.test \
    --wine "$(cached build/windows-x64 IDBANNER_WINE64)" \
    --wineserver "$(cached build/windows-x64 IDBANNER_WINESERVER)" -v
# README.md's reproducibility check, on this tree's zip (the same bytes
# as one rebuilt from the source archive), on a system whose certificate
# authorities trust the throwaway certificate as a user's trust the
# publisher's: the bundle that osslsigncode reads, with it added, bound
# over the system's in a mount namespace of its own.
cat /etc/ssl/certs/ca-certificates.crt "$keys/certificate.pem" >"$work/trusted.crt"
# shellcheck disable=SC2016 # expanded by the shell in the namespace
unshare --mount --propagation private /bin/bash -euo pipefail -c '
    mount --bind "$1" /etc/ssl/certs/ca-certificates.crt
    shift
    "$@"' trusting "$work/trusted.crt" \
    python3 tests/release_test.py --release-dir "$work/release/out" --version "$version" \
    --rebuilt-zip "build/windows-x64/idbanner-$version-windows-x64.zip" -v Reproducing
