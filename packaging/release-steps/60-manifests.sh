# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The winget and Scoop manifests of the Windows zip.  Their tree goes out as
# one archive, in winget-pkgs' layout.  The Scoop manifest goes out by itself
# too, since `scoop install` takes it by URL.
if [ -n "$(find "$out" -maxdepth 1 -name '*-windows-x64.zip' -print -quit)" ]; then
    # The date of CHANGELOG.md's entry, as CMake read it.
    released=$(cached "$configured" IDBANNER_RELEASE_DATE) ||
        fail "no IDBANNER_RELEASE_DATE in $configured/CMakeCache.txt"
    python3 packaging/manifests.py --release-dir "$out" --version "$version" \
        --publisher "$(cached "$configured" IDBANNER_PUBLISHER)" \
        --description "$(cached "$configured" IDBANNER_SUMMARY)" \
        --release-date "$released" --homepage "$IDBANNER_HOMEPAGE_URL" --url "$url" \
        --release-notes-url "$notes_url" --latest-url "$latest_url" --license-url "$license_url"
    cp "$out/manifests/scoop/idbanner.json" "$out/idbanner.json"
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$committed" \
        -C "$out" -cf - manifests | gzip -9n >"$out/manifests.tar.gz"
fi
