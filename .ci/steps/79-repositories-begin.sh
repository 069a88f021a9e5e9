# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the APT and RPM repositories through apt and dnf (.ci/repository-tests), begun
# Each builds its next versions in a clone of its own, beside the release.
bash .ci/repository-tests >"$work/repositories.log" 2>&1 &
repositories_pid=$!
echo "begun; their log at their end"
