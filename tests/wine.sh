#!/bin/sh
# The Wine prefix that the tests of a Windows build run in.  WINEPREFIX names
# it, inside the build tree: the user's own ~/.wine is never touched.
#
#   wine.sh start WINE64 WINESERVER   make the prefix and start its server
#   wine.sh stop WINESERVER           wait for that server to end
#
# The server lingers for a second (linger) after its last client has gone
# (wineserver -p), which spares each run of the program a server start, and
# then ends by itself, Wine's services with it: nothing of Wine outlives a
# test run by more than that, one that was interrupted or killed included.  stop waits for that end (wineserver -w) rather than killing the
# server, so that another test run in the same prefix is never cut short.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
linger=1

case $1 in
start)
    mkdir -p "$WINEPREFIX"
    # A daemon: it must not hold the test's output open.  One that is
    # running already (another run's, in this prefix) will do.
    "$3" -p"$linger" </dev/null >/dev/null 2>&1 || :
    # Filling a new prefix takes seconds and talks on stderr: done here, it
    # stays out of the tests' timings and their stderr checks.  The services
    # it starts live as long as the server and would hold the test's output
    # open, so they get a log file instead.
    log=$WINEPREFIX/wineboot.log
    status=0
    "$2" wineboot --init </dev/null >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        # Seen once in some thirty fillings of a new prefix, on a machine
        # busy with other builds: the failed attempt's log, then one more
        # attempt, which fails the fixture if it fails too.
        echo "wine.sh: wineboot --init failed with status $status; its log, then once more:"
        cat "$log"
        status=0
        "$2" wineboot --init </dev/null >"$log" 2>&1 || status=$?
    fi
    cat "$log"
    exit "$status"
    ;;
stop)
    # Nothing left to wait for is fine.
    "$2" -w || :
    ;;
*)
    echo "usage: wine.sh start WINE64 WINESERVER | stop WINESERVER" >&2
    exit 2
    ;;
esac
