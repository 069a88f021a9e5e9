# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the Windows tests, three times beside a load of the machine's size (tests/soak.sh)
# A short soak; HACKING.md says how to run a long one.
tests/soak.sh windows-x64 3
