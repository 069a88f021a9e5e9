# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# README's test command as root and as nobody: its end, and its log
status=0
wait "$readme_elsewhere_pid" || status=$?
cat "$work/readme-elsewhere.log"
[ "$status" -eq 0 ]
