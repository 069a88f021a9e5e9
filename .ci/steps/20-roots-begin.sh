# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the other Debian releases, each in a root of its own (.ci/release-root), begun beside the host's work
# The forge runs each release as a container instead, and sets
# IDBANNER_CI_RELEASES to none; the roots are waited for last.
for suite in ${IDBANNER_CI_RELEASES-trixie}; do
    echo "Debian $suite: begun, its log at its end"
    setsid bash .ci/release-root "$suite" >"$work/root-$suite.log" 2>&1 &
    root_suites+=("$suite")
    root_pids+=($!)
done
