# shellcheck shell=bash
# A fresh Debian root for a CI script, removed with its scratch at the end.
# It runs in private mount and process namespaces, so its mounts and
# processes end with it.  Its removal stays on its own file system, so
# nothing of the host is touched.

# The host's own Debian release.
# shellcheck disable=SC1091,SC2034 # the host's file, read when this runs
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
# mirror_of RELEASE: the archive that apt's sources give for RELEASE, or a
# failure naming it.
mirror_of() {
    local uri
    # shellcheck disable=SC2016 # apt's own placeholders
    uri=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' |
        awk -v release="$1" '$2 == release { print $1; exit }')
    [ -n "$uri" ] || { echo "$(basename "$0"): no Debian archive for $1 in apt's sources" >&2; return 1; }
    echo "$uri"
}
# The scratch, unless the caller made it (and removes it).
if [ -n "${IDBANNER_ROOT_WORK:-}" ]; then
    work=$IDBANNER_ROOT_WORK
else
    work=$(mktemp -d)
    trap 'rm -rf --one-file-system "$work"' EXIT
fi
root=$work/root

# root_ready: the root, once made, given the host's resolver and, in /src,
# the scripts that run in it.
root_ready() {
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # The root goes with the run: dpkg need not sync each file it unpacks
    # to the disk, which slows the host's own work beside it.
    echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/idbanner-unsafe-io"
    mkdir -p "$root/src"
    cp .ci/roots/common.sh .ci/roots/in-*.sh "$root/src/"
}

# new_user_clone: a clone of the tree in a path with a blank, and the line
# under README's "Prerequisites" and its commands under "Build and run it"
# and "Build it and run its tests", read here, where python3 is.
new_user_clone() {
    mkdir -p "$root/new user" "$root/src/readme"
    git clone --quiet . "$root/new user/idbanner"
    python3 tests/readme.py Prerequisites | head -n 1 >"$root/src/readme/prerequisites"
    python3 tests/readme.py "Build and run it" | head -n 1 >"$root/src/readme/run-it"
    python3 tests/readme.py "Build it and run its tests" | head -n 1 >"$root/src/readme/test-it"
}

# root_run SCRIPT [HANDOFF]: /src/SCRIPT run as root in the root, with a
# clean environment and HANDOFF at /handoff; its status.  It runs in the
# background, so that a TERM ends it at once and, with it, every process
# of the root's namespace.
root_run() {
    # shellcheck disable=SC2016 # expanded by the shell in the namespaces
    unshare --mount --pid --fork --kill-child --propagation private /bin/bash -euo pipefail -c '
        root=$1
        # The root a mount point of its own, as in a container: unshare in
        # it (for the namespaces of the repository tests) can then make its
        # mounts private.
        mount --bind "$root" "$root"
        mount -t proc proc "$root/proc"
        # Another CPU'"'"'s root is in a user namespace, which refuses a bind
        # of a mount without the mounts below it.
        bind=--bind
        [ -z "$6" ] || bind=--rbind
        for place in sys dev dev/pts dev/shm; do
            mount "$bind" "/$place" "$root/$place"
        done
        if [ -n "$3" ]; then
            mkdir -p "$root/handoff"
            mount --bind "$3" "$root/handoff"
        fi
        chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            LANG=C.UTF-8 CI=true suite="$4" IDBANNER_CI_REBUILD="$5" cpu="$6" /bin/bash "/src/$2"
    ' root-run "$root" "$1" "${2:-}" "${suite:-}" "${IDBANNER_CI_REBUILD:-}" "${cpu:-}" &
    local child=$! status=0
    trap 'kill "$child" 2>/dev/null || :' TERM INT
    wait "$child" || status=$?
    # A TERM ends the wait before the root has ended: wait for that too.
    while kill -0 "$child" 2>/dev/null; do
        wait "$child" || :
    done
    return "$status"
}
