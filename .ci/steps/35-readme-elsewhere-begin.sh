# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# README's test command as root and as nobody, and linux-musl's workflow, on a nosuid /tmp (.ci/readme-elsewhere), begun
# It builds on the cores that the workflows leave.
bash .ci/readme-elsewhere >"$work/readme-elsewhere.log" 2>&1 &
readme_elsewhere_pid=$!
echo "begun; its log at its end"
