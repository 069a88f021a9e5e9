# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the other Debian releases, each in a root of its own (.ci/release-root), and the builder's root of this one, begun beside the host's work
# The other of the two releases that CI covers: Debian 13 beside a Debian
# 12 host, 12 beside 13.  The forge runs each release as a container
# instead, and sets IDBANNER_CI_RELEASES empty; the roots are waited for
# last.
# shellcheck disable=SC1091 # the host's file
other_release=$(. /etc/os-release && [ "$VERSION_CODENAME" = trixie ] && echo bookworm || echo trixie)
for suite in ${IDBANNER_CI_RELEASES-$other_release}; do
    echo "Debian $suite: begun, its log at its end"
    setsid bash .ci/release-root "$suite" >"$work/root-$suite.log" 2>&1 &
    root_suites+=("$suite")
    root_pids+=($!)
done
# The second builder (.ci/builder-root): the host's release in a
# fresh root, fed through $work/builder by the steps that make what it
# needs (30: the buildinfo, 40: the artifacts), compared at 95.
mkdir "$work/builder"
echo "the builder's root: begun, its log at its end"
setsid bash .ci/builder-root "$work/builder" >"$work/root-builder.log" 2>&1 &
builder_pid=$!
root_pids+=("$builder_pid")
