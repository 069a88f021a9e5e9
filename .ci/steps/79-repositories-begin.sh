# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the APT and RPM repositories through apt and dnf (.ci/repository-tests), begun beside the release and the benchmark, their end at 82
# Each builds its next versions in a clone of its own, so they run beside
# the release's builds, on the cores that those leave; what the release
# made is read at 82 (the apt test's Published).
bash .ci/repository-tests >"$work/repositories.log" 2>&1 &
repositories_pid=$!
echo "begun; their log at their end"
