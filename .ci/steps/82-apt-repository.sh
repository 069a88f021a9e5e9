# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the APT repository through apt: its end (begun at 79), and its log; then the repository that the release made
status=0
wait "$apt_repository_pid" || status=$?
cat "$work/apt-repository.log"
[ "$status" -eq 0 ] || { echo "tests/apt_repository_test.py failed"; exit 1; }
# What the release step's tag-release made: its repository beside its
# .debs, signed by its key, and the keyring package.
python3 tests/apt_repository_test.py --release-dir "$work/release/out" \
    --keyring "$keys/public.gpg" -v Published
