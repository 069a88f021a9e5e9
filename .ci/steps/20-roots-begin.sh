# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the other Debian release's root and the builder's root, begun beside the host's work
# The forge runs each Debian release as a container of its own and sets
# IDBANNER_CI_RELEASES empty.  Locally, the other release runs its part here.
# shellcheck disable=SC1091 # the host's file
other_release=$(. /etc/os-release && [ "$VERSION_CODENAME" = trixie ] && echo bookworm || echo trixie)
for suite in ${IDBANNER_CI_RELEASES-$other_release}; do
    echo "Debian $suite: begun, its log at its end"
    setsid bash .ci/release-root "$suite" >"$work/root-$suite.log" 2>&1 &
    root_suites+=("$suite")
    root_pids+=($!)
done
# The second builder: the host's release in a fresh root, fed through
# $work/builder by the steps that make what it needs.
mkdir "$work/builder"
echo "the builder's root: begun, its log at its end"
setsid bash .ci/builder-root "$work/builder" >"$work/root-builder.log" 2>&1 &
builder_pid=$!
root_pids+=("$builder_pid")
