# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# an install survives the tests that install and package
real="$work/real install"
mkdir -p "$real/bin"
echo "the user's own" >"$real/bin/othertool"
cmake --install build/default --prefix "$real"
listing() { (cd "$real" && find . -exec stat --format '%A %n' {} + && find . -type f -exec sha256sum {} +) | sort; }
listing >"$work/real.before"
ctest --preset default -L install
listing | diff "$work/real.before" -
