#!/bin/sh
# The Wine prefix that the tests of a Windows build run in.  WINEPREFIX names
# it, inside the build tree: the user's own ~/.wine is never touched.
#
#   wine.sh start WINE64 WINESERVER   make the prefix and keep a server for it
#   wine.sh stop WINESERVER           stop that server
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"

case $1 in
start)
    mkdir -p "$WINEPREFIX"
    # A persistent server spares every run of the program a server start and
    # its linger afterwards.  It runs as a daemon, so it must not hold the
    # test's output open; one that is running already will do.
    "$3" -p </dev/null >/dev/null 2>&1 || :
    # Should the test run end without "stop" (interrupted, or killed by a
    # time-out), nothing of Wine may outlive it: a watchdog waits for the
    # test driver that started this script to end, then stops the server,
    # and Wine's services with it.
    driver=$PPID
    (
        trap '' HUP INT TERM
        while kill -0 "$driver" 2>/dev/null; do sleep 2; done
        "$3" -k || :
    ) </dev/null >/dev/null 2>&1 &
    # Filling a new prefix takes seconds and talks on stderr: done here, it
    # stays out of the tests' timings and their stderr checks.  The services
    # it starts live as long as the server and would hold the test's output
    # open, so they get a log file instead.
    log=$WINEPREFIX/wineboot.log
    status=0
    "$2" wineboot --init </dev/null >"$log" 2>&1 || status=$?
    cat "$log"
    exit "$status"
    ;;
stop)
    # Nothing left to stop is fine too.
    "$2" -k || :
    ;;
*)
    echo "usage: wine.sh start WINE64 WINESERVER | stop WINESERVER" >&2
    exit 2
    ;;
esac
