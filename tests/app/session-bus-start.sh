#!/bin/sh
# The real program on a virtual display, started on session buses that do
# not answer as a bus should: a tcp listener on 127.0.0.1 that takes the
# connection and never answers (alone, after a missing unix: address, before
# a working unix: bus), the same as nonce-tcp:, a unixexec: program that
# never answers, a bus that answers every message 1.4 s late. Each time the
# main window appears, with the default password (the secret store on the
# working bus holds another), and Esc ends the program with code 0. Through
# a relay that adds no delay the same bus is used: the stored password opens
# its roster; and so it does where the bus's accessibility service never
# answers (Qt's accessibility bridge is kept from waiting on it).
# A termination signal during the start (the check of a silent unixexec:
# bus; the wait for a secret store that never answers) ends it with code 0,
# and no program the start ran is left. "Within 20 s" only tells a hang from
# a start; the times are printed, not judged.
#   session-bus-start.sh PROGRAM MAKE_ROSTER_FILE
set -u
program="$1"
make_roster="$2"
work="$(mktemp -d)"
support="$(dirname "$0")/../support"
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
failed=0
fail() { echo "FAIL: $*"; failed=1; }
stored_secret="stored-secret.7"

start_virtual_display
cp "$program" "$work/duty-roster"
"$make_roster" "$work/值班人员.db" >/dev/null
# A working bus with a secret store that holds another password than the
# roster's: a start that reached the store could not open the roster.
start_private_bus
start_fake_secret_store stored "$stored_secret"
bus="$DBUS_SESSION_BUS_ADDRESS"
bus_socket="$(echo "$bus" | sed -n 's/^unix:path=\([^,;]*\).*/\1/p')"
[ -S "$bus_socket" ] || { echo "FAIL: the private bus has no socket: $bus"; exit 1; }

# Starts a helper in the background and waits for the first word of its
# first line to be "ready"; leaves the rest of that line in $ready_rest.
#   start_helper NAME COMMAND...
start_helper() {
    _sh_name="$1"; shift
    "$@" >"$work/$_sh_name.out" 2>&1 &
    helpers="$helpers $!"
    private_bus_wait "$_sh_name" "$work/$_sh_name.out" grep -qs '^ready' "$work/$_sh_name.out"
    ready_rest="$(head -n 1 "$work/$_sh_name.out" | cut -s -d ' ' -f 2-)"
}

start_helper silent-tcp /usr/bin/python3 "$support/silent-bus.py" tcp
silent_port="$ready_rest"
head -c 16 /dev/urandom >"$work/nonce"
start_helper slow-bus /usr/bin/python3 "$support/slow-bus.py" "$work/slow-bus" "$bus_socket" 1.4
start_helper relay /usr/bin/python3 "$support/slow-bus.py" "$work/relay" "$bus_socket" 0
# A program started for a unixexec: address is found by its name.
marker="duty-roster-bus-start-$$"
leftover() {
    for f in /proc/[0-9]*/cmdline; do
        { tr '\0' ' ' <"$f"; } 2>/dev/null | grep -q "^$marker " && return 0
    done
    return 1
}
silent_tcp="tcp:host=127.0.0.1,port=$silent_port"

# Starts the program on the address and waits up to 20 s for its window;
# prints how long it took.
#   expect_window CASE ADDRESS
expect_window() {
    started=$(date +%s%N)
    DBUS_SESSION_BUS_ADDRESS="$2" "$work/duty-roster" >"$work/program.log" 2>&1 &
    app_pid=$!
    if window="$(wait_for_window 值班周安排表 200)"; then
        echo "$1: the window after $(( ($(date +%s%N) - started) / 1000000 )) ms"
        press_until_exit "$window" Escape
        [ "$code" = 0 ] || fail "$1: Esc ended the program with '$code'"
    else
        fail "$1: no main window within 20 s"
        echo "windows:"; xdotool search --name . getwindowname %@ 2>/dev/null
        echo "program output:"; cat "$work/program.log"
    fi
    kill "$app_pid" 2>/dev/null
    app_pid=""
    leftover && fail "$1: a program the start ran is still running"
}

expect_window "silent tcp" "$silent_tcp"
expect_window "missing unix, then silent tcp" "unix:path=$work/missing;$silent_tcp"
expect_window "silent tcp, then a working bus" "$silent_tcp;$bus"
expect_window "silent nonce-tcp" "nonce-tcp:host=127.0.0.1,port=$silent_port,noncefile=$work/nonce"
expect_window "silent unixexec" "unixexec:path=sleep,argv0=$marker,argv1=600"
expect_window "a bus answering 1.4 s late" "unix:path=$work/slow-bus"

# The same bus through a relay without delay: the stored password is used;
# and so it is where only the accessibility service on the bus hangs.
rm -f "$work/值班人员.db"
echo "$stored_secret" | "$make_roster" "$work/值班人员.db" --password-stdin >/dev/null
expect_window "a working bus, through a relay" "unix:path=$work/relay"
start_helper silent-accessibility /usr/bin/python3 "$support/silent-service.py" org.a11y.Bus
expect_window "an accessibility service that never answers" "$bus"
kill "${helpers##* }"

# Sends the signal a second after the start and expects the program to end
# with code 0 within 20 s.
#   end_start_by_signal SIGNAL CASE ADDRESS
end_start_by_signal() {
    DBUS_SESSION_BUS_ADDRESS="$3" "$work/duty-roster" >"$work/program.log" 2>&1 &
    app_pid=$!
    sleep 1
    kill -s "$1" "$app_pid"
    i=0
    while kill -0 "$app_pid" 2>/dev/null && [ $i -lt 200 ]; do
        i=$((i + 1)); sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "$1 did not end the start ($2)"
    else
        wait "$app_pid"; code=$?
        [ "$code" = 0 ] || fail "$1 ended the start with '$code' ($2)"
        echo "$2: $1 ended the start $(( i * 100 )) ms after it was sent (to 100 ms)"
    fi
    kill "$app_pid" 2>/dev/null
    app_pid=""
    leftover && fail "$2: a program the start ran is still running"
}
for signal in TERM INT HUP; do
    end_start_by_signal "$signal" "checking a silent unixexec bus" \
        "unixexec:path=sleep,argv0=$marker,argv1=600"
done
# The store that never answers keeps the start waiting for 15 s.
kill "$store_pid"
wait "$store_pid" 2>/dev/null
start_fake_secret_store never unused
before="$(sha256sum <"$work/值班人员.db")"
end_start_by_signal TERM "waiting for a silent secret store" "$bus"
[ "$(sha256sum <"$work/值班人员.db")" = "$before" ] || fail "the roster file changed"

[ $failed -eq 0 ] && echo "session bus start: passed"
exit $failed
