# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the APT and RPM repositories through apt and dnf (tests/apt_repository_test.py, tests/rpm_repository_test.py), begun beside the release and the benchmark, their ends at 82 and 83
# On this tree's .debs and linux-musl .rpm, with keys, versions and
# repositories of the tests' own: their cases need several repositories,
# keys and versions, which the release's one OUT does not have.  Each
# builds the next versions in a clone of its own, so they run beside the
# release's builds, on the cores that those leave; what the release made
# is read at 82 (the apt test's Published).
debs=()
for checksum in build/debian*/idbanner_"$version"_*.deb.sha256; do
    debs+=(--deb "${checksum%.sha256}")
done
python3 tests/apt_repository_test.py --apt-repository packaging/apt-repository "${debs[@]}" -v \
    >"$work/apt-repository.log" 2>&1 &
apt_repository_pid=$!
python3 tests/rpm_repository_test.py --rpm "build/linux-musl/idbanner-$version-1.x86_64.rpm" -v \
    >"$work/rpm-repository.log" 2>&1 &
rpm_repository_pid=$!
echo "begun; their logs at their ends"
