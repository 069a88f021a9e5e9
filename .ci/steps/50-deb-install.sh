# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the host's Debian package installed, then removed, leaving nothing behind
host_architecture=$(dpkg --print-architecture)
deb=build/debian/idbanner_"$version"_"$host_architecture".deb
dpkg -i "$deb"
dpkg -L idbanner >"$work/installed.list"
/usr/bin/idbanner | cmp - tests/banner.txt
man -w idbanner | grep -qx /usr/share/man/man1/idbanner.1.gz
man idbanner 2>/dev/null | grep -qF "$(cached build/debian CMAKE_PROJECT_DESCRIPTION)"
dpkg -r idbanner
left=0
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path"
        left=1
    fi
done <"$work/installed.list"
[ ! -d /usr/share/doc/idbanner ] || { echo "left behind: /usr/share/doc/idbanner"; left=1; }
[ "$left" -eq 0 ]
