#!/bin/bash
# HACKING.md's recipe for a package format, tried by hand in a scratch
# clone of HEAD: a .tar.xz beside the .deb of the debian presets.  Its tools
# are CPack's and python3, which rewrites a tar, and it has no linter.  Then
# those presets' workflows must pass, and debian's .tar.xz must be made,
# normalised, and hold a program that prints the banner.
#
#   tests/recipes/format.sh [--files | --leave-out FILE]
set -euo pipefail
# shellcheck source=tests/recipes/recipe.sh
. "$(dirname "$0")/recipe.sh"
recipe_name=format
recipe_files=(
    packaging/txz/package.cmake
    packaging/txz/artifact.py
    packaging/txz/normalise.cmake
    packaging/txz/packages
    .ci/packages
    CMakePresets.json
    README.md
)
recipe_start "$@"

package() {
    mkdir -p packaging/txz
    cat >packaging/txz/package.cmake <<'CMAKE'
# A .tar.xz of the install tree, below a top directory named as the
# archive, its entries' owners, order and times the same for every builder
# (normalise.cmake).
list(APPEND CPACK_GENERATOR TXZ)
CMAKE
}
artifact() {
    mkdir -p packaging/txz
    cat >packaging/txz/artifact.py <<'PYTHON'
"""The .tar.xz as packaging/artifacts.py reads it: the install tree below a
top directory named as the archive."""
SUFFIX = ".tar.xz"
PYTHON
}
normaliser() {
    mkdir -p packaging/txz
    cat >packaging/txz/normalise.cmake <<'CMAKE'
# The .tar.xz's owners, order and times (packaging/normalise.cmake).
idbanner_normalise_tar()
CMAKE
}
packages() {
    mkdir -p packaging/txz
    printf '%s\n' '# What the tools of the .tar.xz format need: python3, which rewrites' \
        '# the tar (normalise.cmake, packaging/normalise-tar.py).' python3 >packaging/txz/packages
}
ci_packages() {
    # shellcheck disable=SC2016 # .ci/packages' own $(...), as written there
    sed -i 's/\$(format_packages deb)"$/$(format_packages deb txz)"/' .ci/packages
}
preset() {
    python3 - <<'PYTHON'
import json

with open("CMakePresets.json") as file:
    presets = json.load(file)
debian = next(p for p in presets["configurePresets"] if p["name"] == "debian")
debian["cacheVariables"]["IDBANNER_PACKAGE_FORMATS"] += ";txz"
with open("CMakePresets.json", "w") as file:
    json.dump(presets, file, indent=2)
    file.write("\n")
PYTHON
}
readme() {
    sed -i -e "/^| \`idbanner_VERSION_amd64.deb\` |/a | \`idbanner-VERSION-linux-x86_64-glibc.tar.xz\` | the Debian build's program as a .tar.xz |" \
        -e "/^| \`idbanner_VERSION_arm64.deb\`, /a | \`idbanner-VERSION-linux-aarch64-glibc.tar.xz\`, \`idbanner-VERSION-linux-armhf-glibc.tar.xz\` | the same, for Debian's arm64 and armhf |" README.md
}
recipe_edit packaging/txz/package.cmake package
recipe_edit packaging/txz/artifact.py artifact
recipe_edit packaging/txz/normalise.cmake normaliser
recipe_edit packaging/txz/packages packages
recipe_edit .ci/packages ci_packages
recipe_edit CMakePresets.json preset
recipe_edit README.md readme
recipe_touched

recipe_workflow debian
recipe_workflow debian-arm64
recipe_workflow debian-armhf

recipe_step "the .tar.xz was made, is read as a txz, and its program prints the banner"
version=$(configured_version build/debian)
archive=build/debian/idbanner-$version-linux-x86_64-glibc.tar.xz
[ -f "$archive" ] || fail "no $archive"
listed=$(python3 packaging/artifacts.py build/debian "$version")
echo "$listed"
grep -qxF "txz $archive" <<<"$listed" || fail "packaging/artifacts.py does not list $archive as a txz"
unpacked=$recipe_scratch/unpacked
mkdir "$unpacked"
tar -xJf "$archive" -C "$unpacked"
"$unpacked/idbanner-$version-linux-x86_64-glibc/bin/idbanner" | cmp - tests/banner.txt

recipe_step "the .tar.xz is normalised"
epoch=$(python3 -c 'import sys, tarfile; print(tarfile.open(sys.argv[1]).getmembers()[0].mtime)' "$archive")
cp "$archive" "$recipe_scratch/again.tar.xz"
python3 packaging/normalise-tar.py "$epoch" "$recipe_scratch/again.tar.xz"
cmp "$archive" "$recipe_scratch/again.tar.xz" || fail "$archive is not as packaging/normalise-tar.py makes it"

recipe_step "python3 is among the packages that build each of the three"
for build in debian debian-arm64 debian-armhf; do
    tr ' ' '\n' <<<"$(bash .ci/packages --without-tests "$build")" | grep -qx python3 ||
        fail ".ci/packages --without-tests $build does not name python3, which the .tar.xz needs"
done
