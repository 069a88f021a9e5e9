# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the RPM repository through dnf (tests/rpm_repository_test.py), begun beside the release and the benchmark, its end at 83
# On this tree's linux-musl .rpm, with keys, versions and repositories of
# the test's own: its cases need several repositories, keys and versions,
# which the release's one OUT does not have.  It builds the next two
# versions in a clone of its own, so it runs beside the release's builds,
# on the cores that they leave.
python3 tests/rpm_repository_test.py --rpm "build/linux-musl/idbanner-$version-1.x86_64.rpm" -v \
    >"$work/rpm-repository.log" 2>&1 &
rpm_repository_pid=$!
echo "begun; its log at its end"
