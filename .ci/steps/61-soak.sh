# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the Windows tests, a short soak beside a load of the machine's size (tests/soak.sh)
tests/soak.sh windows-x64 3
