# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# source archive: the tracked files, built and tested outside git, packaged inside another repository
cmake --build build/default --target dist
source_archive=build/default/idbanner-$version.tar.gz
(cd build/default && sha256sum --check --strict "$(basename "$source_archive").sha256")
tar -tzf "$source_archive" | sed -n 's|^[^/]*/||p' | grep -v '/$' | grep . | sort >"$work/archived.list"
git ls-files | sort | diff - "$work/archived.list"
# Outside any git repository, and inside another one whose commit has
# another date: the packages built from the archive are the checkout's, byte
# for byte, wherever it is unpacked.
mkdir "$work/unpacked" "$work/other"
git -C "$work/other" init --quiet
GIT_COMMITTER_DATE=2001-02-03T04:05:06Z git -C "$work/other" -c user.name=other \
    -c user.email=other@localhost commit --quiet --allow-empty --date=2001-02-03T04:05:06Z -m other
# Outside git it is built and tested, as a distributor would; inside the
# other repository it is packaged.
for place in "$work/unpacked" "$work/other"; do
    tar -xzf "$source_archive" -C "$place"
    if [ "$place" = "$work/unpacked" ]; then
        (cd "$place"/idbanner-* && cmake --workflow --preset default)
    else
        (cd "$place"/idbanner-* && cmake --preset default -DBUILD_TESTING=OFF >/dev/null &&
            cmake --build --preset default >/dev/null && cpack --preset default >/dev/null)
    fi
    same build/default/idbanner-"$version"-*-glibc.tar.gz "$place"/idbanner-*/build/default/idbanner-"$version"-*-glibc.tar.gz
done
