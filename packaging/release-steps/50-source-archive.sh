# shellcheck shell=bash disable=SC2154,SC2034 # what packaging/release and its steps share
# The source archive, made as the dist target makes it.  The commit's time
# is read here too: the release's own files take it as their time stamps.
printf 'release: %-14s ' "source"
source_archive=idbanner-$version.tar.gz
cmake -DGIT=git -DSOURCE_DIR="$top" -DNAME="idbanner-$version" -DOUTPUT_DIR="$logs" \
    -P packaging/source/archive.cmake >"$logs/source.log" 2>&1 ||
    { echo "failed"; cat "$logs/source.log" >&2; exit 1; }
cp "$logs/$source_archive" "$out/"
echo "done: $source_archive"
committed=$(cmake -DSOURCE_DIR="$top" -P packaging/source/commit-time.cmake)
