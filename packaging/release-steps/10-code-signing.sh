# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The code-signing settings: all of them or none.  Half a set-up, or one
# that cannot sign, is refused before anything is built.
# So a release never finds out at its end that its program goes out unsigned.
if given IDBANNER_AUTHENTICODE_PFX || given IDBANNER_AUTHENTICODE_PASSWORD_FILE ||
    given IDBANNER_TIMESTAMP_URL; then
    given IDBANNER_AUTHENTICODE_PFX || fail "IDBANNER_AUTHENTICODE_PFX is missing:" \
        "the code-signing settings are given without the certificate"
    given IDBANNER_AUTHENTICODE_PASSWORD_FILE || fail "IDBANNER_AUTHENTICODE_PASSWORD_FILE" \
        "is missing: the certificate is given without its password"
    need_file IDBANNER_AUTHENTICODE_PFX
    need_file IDBANNER_AUTHENTICODE_PASSWORD_FILE
    need_tool osslsigncode IDBANNER_AUTHENTICODE_PFX
    # A PKCS#12 file, which the password opens, or nothing is built.  (A
    # PKCS#12 file is a DER sequence that begins with its version, 3.)
    need_tool openssl IDBANNER_AUTHENTICODE_PFX
    if ! openssl asn1parse -inform DER -in "$IDBANNER_AUTHENTICODE_PFX" 2>/dev/null |
        sed -n 2p | grep -q 'INTEGER *:03$'; then
        fail "IDBANNER_AUTHENTICODE_PFX is not a PKCS#12 file"
    fi
    if ! openssl pkcs12 -in "$IDBANNER_AUTHENTICODE_PFX" -noout \
        -passin "file:$IDBANNER_AUTHENTICODE_PASSWORD_FILE" >/dev/null 2>&1 &&
        ! openssl pkcs12 -legacy -in "$IDBANNER_AUTHENTICODE_PFX" -noout \
            -passin "file:$IDBANNER_AUTHENTICODE_PASSWORD_FILE" >/dev/null 2>&1; then
        fail "IDBANNER_AUTHENTICODE_PASSWORD_FILE does not open IDBANNER_AUTHENTICODE_PFX"
    fi
    export IDBANNER_AUTHENTICODE_PFX IDBANNER_AUTHENTICODE_PASSWORD_FILE
    export IDBANNER_TIMESTAMP_URL=${IDBANNER_TIMESTAMP_URL:-}
fi
