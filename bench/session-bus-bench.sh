#!/bin/sh
# The real program's start to its window on a virtual display, on session
# buses of every kind and speed: a working bus (with a secret store on it),
# the same through a relay that adds no delay and through relays that answer
# every message 0.1 to 1.4 s late, a silent tcp listener, a silent unixexec
# program, and a working bus whose accessibility service never answers. Each
# is started ROUNDS times, in turns; prints the median time to the window
# (to about 0.1 s: the window is looked for ten times a second).
#   session-bus-bench.sh PROGRAM MAKE_ROSTER_FILE SUPPORT_DIR [ROUNDS]
set -u
program="$1"
make_roster="$2"
support="$3"
rounds="${4:-3}"
work="$(mktemp -d)"
. "$support/private-bus.sh"
. "$support/virtual-display.sh"
helpers=""
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "${store_pid:-}" ] && kill "$store_pid" 2>/dev/null
    for pid in $helpers; do kill "$pid" 2>/dev/null; done
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display
cp "$program" "$work/duty-roster"
"$make_roster" "$work/值班人员.db" >/dev/null
# The store holds the default password: the roster opens whichever way the
# start goes, and a start that reaches the store makes all its requests.
start_private_bus
start_fake_secret_store stored kqt7.3
bus="$DBUS_SESSION_BUS_ADDRESS"
bus_socket="$(echo "$bus" | sed -n 's/^unix:path=\([^,;]*\).*/\1/p')"

# start_helper NAME COMMAND...: in the background, until it says "ready".
start_helper() {
    _sh_name="$1"; shift
    "$@" >"$work/$_sh_name.out" 2>&1 &
    helpers="$helpers $!"
    private_bus_wait "$_sh_name" "$work/$_sh_name.out" grep -qs '^ready' "$work/$_sh_name.out"
}
cases="bus relay-0"
for delay in 0.1 0.2 0.24 0.3 1.4; do
    start_helper "relay-$delay" /usr/bin/python3 "$support/slow-bus.py" "$work/relay-$delay" "$bus_socket" "$delay"
    cases="$cases relay-$delay"
done
start_helper relay-0 /usr/bin/python3 "$support/slow-bus.py" "$work/relay-0" "$bus_socket" 0
start_helper silent-tcp /usr/bin/python3 "$support/silent-bus.py" tcp
silent_port="$(head -n 1 "$work/silent-tcp.out" | cut -d ' ' -f 2)"
cases="$cases silent-tcp silent-unixexec"

address_of() {
    case "$1" in
        bus) echo "$bus" ;;
        relay-*) echo "unix:path=$work/$1" ;;
        silent-tcp) echo "tcp:host=127.0.0.1,port=$silent_port" ;;
        silent-unixexec) echo "unixexec:path=sleep,argv1=600" ;;
    esac
}

# Milliseconds from the start to the window, or "hang" after 60 s.
time_to_window() {
    started=$(date +%s%N)
    DBUS_SESSION_BUS_ADDRESS="$1" "$work/duty-roster" >"$work/program.log" 2>&1 &
    app_pid=$!
    if window="$(wait_for_window 值班周安排表)"; then
        echo $(( ($(date +%s%N) - started) / 1000000 ))
        press_until_exit "$window" Escape
    else
        echo hang
    fi
    kill "$app_pid" 2>/dev/null
    app_pid=""
}

# measure CASES: each started ROUNDS times, in turns; the medians.
measure() {
    rm -f "$work"/times-*
    round=0
    while [ $round -lt "$rounds" ]; do
        for case in $1; do
            time_to_window "$(address_of "$case")" >>"$work/times-$case"
        done
        round=$((round + 1))
    done
    for case in $1; do
        median="$(sort -n "$work/times-$case" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
        echo "$case: $median ms (of $(tr '\n' ' ' <"$work/times-$case"))"
    done
}

echo "start to the window, median of $rounds"
measure "$cases"
start_helper silent-accessibility /usr/bin/python3 "$support/silent-service.py" org.a11y.Bus
echo "with an accessibility service on the bus that never answers"
measure "bus"
