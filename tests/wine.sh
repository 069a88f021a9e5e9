#!/bin/sh
# A Wine prefix of the caller's own, named by WINEPREFIX: the user's own
# ~/.wine is never touched.
#
#   wine.sh start WINE64 WINESERVER [LINGER]   make the prefix and start its server
#   wine.sh stop WINESERVER                    wait for that server to end, then
#                                              remove its directory in /tmp
#
# The server lingers for LINGER seconds (1 by default) after its last
# client, which spares each run a server start.  Then it ends by itself,
# Wine's services with it, even after a run that was killed.  stop waits
# for that end rather than killing the server, so that another run in the
# prefix is never cut short.
#
# Debian's Wine keeps a prefix's server socket in a directory
# ${TMPDIR:-/tmp}/wine-XXXXXX/, names it in the prefix's file "wineserver",
# and never removes it.  stop removes it once the server has ended.  It
# touches only the user's own directory of that name with no socket in it,
# and in it only Wine's lock files.  With a runtime directory
# (/run/user/UID), Wine names none in the prefix, and stop leaves it alone.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"

case $1 in
start)
    mkdir -p "$WINEPREFIX"
    # A daemon: it must not hold the test's output open.  One that is
    # running already (another run's, in this prefix) will do.
    "$3" -p"${4:-1}" </dev/null >/dev/null 2>&1 || :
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
    file=$WINEPREFIX/wineserver
    [ -f "$file" ] || exit 0
    name=$(cat "$file")
    case $name in
    wine-[[:alnum:]][[:alnum:]][[:alnum:]][[:alnum:]][[:alnum:]][[:alnum:]]) ;;
    *) exit 0 ;;
    esac
    directory=${TMPDIR:-/tmp}/$name
    if [ -L "$directory" ] || [ ! -d "$directory" ] || [ ! -O "$directory" ]; then
        exit 0
    fi
    for socket in "$directory"/server-*/socket; do
        if [ -e "$socket" ] || [ -L "$socket" ]; then
            exit 0
        fi
    done
    # rmdir, not rm -r: whatever else may be in there stays, and so does
    # the directory, named in the file.
    rm -f "$directory"/server-*/lock
    for server in "$directory"/server-*; do
        [ ! -d "$server" ] || rmdir "$server" 2>/dev/null || exit 0
    done
    rmdir "$directory" 2>/dev/null || exit 0
    rm -f "$file"
    ;;
*)
    echo "usage: wine.sh start WINE64 WINESERVER [LINGER] | stop WINESERVER" >&2
    exit 2
    ;;
esac
