# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the RPM repository through dnf: its end (begun at 79), and its log
status=0
wait "$rpm_repository_pid" || status=$?
cat "$work/rpm-repository.log"
[ "$status" -eq 0 ] || { echo "tests/rpm_repository_test.py failed"; exit 1; }
