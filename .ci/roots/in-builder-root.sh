# shellcheck shell=bash
# A second builder of the host's Debian release, with only what the
# buildinfo names, and git.  It differs in user, umask, time zone, locale
# and path, and its Git turns LF into CR LF on checkout, as Git for Windows
# does.  Its builds, and README's rebuild of one preset, must be the host's
# bytes.
# shellcheck source=.ci/roots/common.sh
. /src/common.sh
step() { printf '\n=== builder: %s (at %d s)\n' "$*" "$SECONDS"; }
# wait_for FILE: until the host has written it.
wait_for() { while [ ! -e "$1" ]; do sleep 1; done; }
step "waiting for the host's buildinfo"
wait_for /handoff/idbanner.buildinfo
version=$(sed -n 's/^Version: //p' /handoff/idbanner.buildinfo)
cd /root
cp /handoff/idbanner.buildinfo "idbanner-$version.buildinfo"
# README's commands before the source archive install the packages; the
# rest rebuild.
install_lines=$(sed '/idbanner-VERSION\.tar\.gz/,$d' /src/rebuild.sh)
rebuild_lines=$(sed -n '/idbanner-VERSION\.tar\.gz/,$p' /src/rebuild.sh)
step "README's commands that install the buildinfo's packages"
first_on_the_cpus
eval "${install_lines//VERSION/$version}"
step "git, for the clone"
apt-get install -y --no-install-recommends git
as_others

step "every package preset and the source archive, by another user from a clone with core.autocrlf"
echo 'idbanner-builder:x:1500:1500::/home/idbanner-builder:/bin/bash' >>/etc/passwd
echo 'idbanner-builder:x:1500:' >>/etc/group
mkdir -p /home/idbanner-builder
chown idbanner-builder: /home/idbanner-builder
build_clone() {
    umask 002
    git config --global core.autocrlf true
    # The clone's source is root's.
    git config --global --replace-all safe.directory '*'
    git clone --quiet /src/idbanner.git "$1"
    cd "$1"
    . packaging/presets.sh
    local preset pid pids=()
    # Every preset at once, each in its own build tree.
    for preset in $(presets package); do
        (cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null &&
            cmake --build "build/$preset" >/dev/null && cpack --preset "$preset" >/dev/null) &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid"
    done
    cmake --build build/default --target dist >/dev/null
}
clone=/home/idbanner-builder/somewhere/else/idbanner
(cd / && runuser -u idbanner-builder -- env -i PATH="$PATH" HOME=/home/idbanner-builder \
    TZ=Asia/Tokyo LC_ALL=POSIX /bin/bash -euo pipefail -c "$(declare -f build_clone); build_clone \"\$1\"" \
    build-clone "$clone")
# Its programs, artifacts and source archive, at their paths in the tree.
(cd "$clone" && find build -maxdepth 2 -type f \( -name idbanner -o -name idbanner.exe \
    -o -name '*.sha256' \) -print) | while read -r file; do
    mkdir -p "/handoff/out/$(dirname "$file")"
    cp "$clone/$file" "/handoff/out/$file"
    [[ $file != *.sha256 ]] || cp "$clone/${file%.sha256}" "/handoff/out/${file%.sha256}"
done
cp "$clone/build/default/idbanner-$version.tar.gz" "/root/idbanner-$version.tar.gz"

preset=${IDBANNER_CI_REBUILD:-linux-musl}
step "README's commands that rebuild $preset's artifacts from the source archive"
wait_for /handoff/artifacts.done
artifacts=$(cd "$clone" && python3 packaging/artifacts.py "build/$preset" "$version" | cut -d ' ' -f 2- |
    xargs -n 1 basename)
[ -n "$artifacts" ]
rebuild=${rebuild_lines//VERSION/$version}
rebuild=${rebuild//PRESET/$preset}
(
    while read -r line; do
        if [[ $line == *ARTIFACT* ]]; then
            for artifact in $artifacts; do
                cp "/handoff/artifacts/$artifact" "/root/$artifact"
                echo "+ ${line//ARTIFACT/$artifact}"
                eval "${line//ARTIFACT/$artifact}"
            done
        else
            echo "+ $line"
            eval "$line" >/dev/null
        fi
    done <<<"$rebuild"
)
step "README's rebuild: $artifacts the host's bytes"
