#!/bin/sh
# Runs the Windows test program under Wine, a group a run:
#
#   wine-run.sh ATTEMPTS WINE64 windows_test.exe GROUP PROGRAM BANNER
#
# The test program's first line, "windows_test: GROUP, on PROGRAM", says
# that it started.  A run that fails without it never reached wmain: Wine
# did not start it (seen once, under a full load).  Such a run is started
# again, up to ATTEMPTS in all.  A run that reached the program is final,
# and its status is the test's.
set -u
attempts=$1 wine=$2
shift 2
attempt=1
while :; do
    # Held, not streamed, to be looked at (a few dozen lines at most), in
    # the shell rather than a file that a killed run would leave behind.
    status=0
    output=$("$wine" "$@" 2>&1) || status=$?
    [ -z "$output" ] || printf '%s\n' "$output"
    if [ "$status" -eq 0 ] || printf '%s\n' "$output" | grep -q '^windows_test: '; then
        exit "$status"
    fi
    if [ "$attempt" -ge "$attempts" ]; then
        echo "wine-run.sh: Wine ended with status $status before the test program started, in each of $attempts attempts"
        exit "$status"
    fi
    attempt=$((attempt + 1))
    echo "wine-run.sh: Wine ended with status $status before the test program started; attempt $attempt of $attempts"
done
