#!/bin/sh
# The Wine prefix that the tests of a Windows build run in.  WINEPREFIX names
# it, inside the build tree: the user's own ~/.wine is never touched.
#
#   wine.sh start WINE64 WINESERVER   make the prefix and keep a server for it
#   wine.sh stop WINESERVER           stop that server
#
# Each test run owns the prefix's server from its start to its stop: start
# writes the run's token (the test driver's process id and the time) to
# $WINEPREFIX/test-run, and only the holder of the token stops the server.
# A run that starts while an earlier one's watchdog is still waiting takes
# the token over, so the watchdog leaves the new run's server alone.  Token
# and server are only ever changed under a lock (flock), so that a watchdog
# cannot stop a server between a new run's start and its token.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
token_file=$WINEPREFIX/test-run
lock=$WINEPREFIX/test-run.lock

# stop_if_owner TOKEN WINESERVER: stop the server if TOKEN still owns it.
stop_if_owner() {
    (
        flock 9
        if [ "$(cat "$token_file" 2>/dev/null)" = "$1" ]; then
            "$2" -k || :
            rm -f "$token_file"
        fi
    ) 9>"$lock"
}

case $1 in
start)
    mkdir -p "$WINEPREFIX"
    driver=$PPID
    token="$driver $(date +%s.%N)"
    (
        flock 9
        printf '%s\n' "$token" >"$token_file"
        # A persistent server spares every run of the program a server start
        # and its linger afterwards.  It runs as a daemon, so it must hold
        # neither the test's output nor the lock open; one that is running
        # already will do.
        "$3" -p </dev/null >/dev/null 2>&1 9>&- || :
    ) 9>"$lock"
    # Should the test run end without "stop" (interrupted, or killed by a
    # time-out), nothing of Wine may outlive it: a watchdog waits for the
    # test driver that started this script to end, then stops the server,
    # and Wine's services with it, if the run still owns it.
    (
        trap '' HUP INT TERM
        while kill -0 "$driver" 2>/dev/null; do sleep 2; done
        stop_if_owner "$token" "$3"
    ) </dev/null >/dev/null 2>&1 &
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
    # The run that started the server is the one that runs this too: the
    # same test driver.  Nothing left to stop is fine.
    token=$(cat "$token_file" 2>/dev/null || :)
    case $token in
    "$PPID "*) stop_if_owner "$token" "$2" ;;
    esac
    ;;
*)
    echo "usage: wine.sh start WINE64 WINESERVER | stop WINESERVER" >&2
    exit 2
    ;;
esac
