# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the APT and RPM repositories: their end and their log; then the APT repository that the release made
status=0
wait "$repositories_pid" || status=$?
cat "$work/repositories.log"
[ "$status" -eq 0 ]
# What the release step's tag-release made: its repository beside its
# .debs, signed by its key, and the keyring package.
python3 tests/apt_repository_test.py --release-dir "$work/release/out" \
    --keyring "$keys/public.gpg" -v Published
