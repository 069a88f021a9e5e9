# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# reproducible programs, packages and source archive: a second builder
# Every package preset's program and artifact, and the source archive, from
# a clean clone in another directory, built by another user with umask 002,
# in Tokyo's time zone and the POSIX locale, whose Git turns LF into CR LF
# on checkout (core.autocrlf, as Git for Windows sets it): the same bytes as
# this tree's, which root built here.  (The Debian roots build every preset
# below a blank, and the benchmark runs from a link below one.)
build_clone() {
    git clone --quiet "$1" "$2"
    local preset pid pids=()
    # Every preset at once, each in its own build tree.
    for preset in $3; do
        (cmake -S "$2" --preset "$preset" -DBUILD_TESTING=OFF >/dev/null &&
            cmake --build "$2/build/$preset" >/dev/null &&
            cd "$2" && cpack --preset "$preset" >/dev/null) &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid"
    done
    cmake --build "$2/build/default" --target dist >/dev/null
}
chmod 755 "$work"
builder=idbanner-builder
id -u "$builder" >/dev/null 2>&1 || useradd --create-home "$builder"
builder_home=$(getent passwd "$builder" | cut -d: -f6)
# The builder runs from /: the clone that runs this may lie below a
# directory that only root can enter.
as_builder() { (cd / && runuser -u "$builder" -- "$@"); }
as_builder git config --global core.autocrlf true
as_builder git config --global --replace-all safe.directory '*'
mkdir -p "$work/b"
chown "$builder:" "$work/b"
second="$work/b/somewhere/else/idbanner"
as_builder env -i PATH="$PATH" HOME="$builder_home" TZ=Asia/Tokyo LC_ALL=POSIX \
    CI="$CI" /bin/bash -euo pipefail -c "umask 002; $(declare -f build_clone); build_clone \"\$@\"" \
    build-clone "$work/source.git" "$second" "$package_presets"
{
    for preset in $package_presets; do
        for file in build/"$preset"/idbanner build/"$preset"/idbanner.exe; do
            [ ! -f "$file" ] || echo "$file"
        done
    done
    artifacts
    echo "$source_archive"
} >"$work/binaries.list"
while read -r file; do
    same "$file" "$second/$file"
done <"$work/binaries.list"
for deb in "$second"/build/*/*.deb; do
    packaging/deb/lint "$deb"
done
