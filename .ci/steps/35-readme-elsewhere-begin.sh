# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# README's test command as root and as nobody, each with a private TMPDIR, from a checkout path with a blank, on a nosuid /tmp (.ci/readme-elsewhere), begun beside the workflows, its end at 45
# Its clones build on the cores that the workflows leave, with the
# packages that step 30 installed.
bash .ci/readme-elsewhere >"$work/readme-elsewhere.log" 2>&1 &
readme_elsewhere_pid=$!
echo "begun; its log at its end"
