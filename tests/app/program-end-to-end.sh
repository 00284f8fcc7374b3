#!/bin/sh
# The program as a user starts it, on a real (virtual) display: with no
# roster file, or one of zero bytes, of garbage, a directory or a file keyed
# with another password, only the box "载入人员表失败！" appears and, once it
# is answered, the process ends with code 0 without ever showing the main
# window; with a roster file the main window appears, and Esc ends the
# process with code 0, as SIGTERM, SIGINT and SIGHUP do, a message box up
# or not; on a session bus that never answers, the window all the same;
# with that file's table damaged, the box alone again;
# with a secret store that never answers, only the box appears, after the
# look-up's bound, and the process ends with code 0 without touching the file.
#   program-end-to-end.sh PROGRAM MAKE_ROSTER_FILE
# Fails, saying so, where Xvfb or xdotool is missing.
set -u
program="$1"
make_roster="$2"
work="$(mktemp -d)"
support="$(dirname "$0")/../support"
. "$support/private-bus.sh"
. "$support/virtual-display.sh"
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "${store_pid:-}" ] && kill "$store_pid" 2>/dev/null
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
    [ -n "${silent_pid:-}" ] && kill "$silent_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display
# A session bus address that leads nowhere: the user's own keyring is never
# asked, and the default password applies.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
failed=0
cp "$program" "$work/duty-roster"

# Starts the program on whatever lies at 值班人员.db beside it and expects
# the box "信息：" alone, then code 0 once it is answered, with no main
# window and the file (if any) as it was.
#   expect_message_only CASE
expect_message_only() {
    rm -f "$work/before.db"
    [ -f "$work/值班人员.db" ] && cp "$work/值班人员.db" "$work/before.db"
    "$work/duty-roster" >"$work/$1.log" 2>&1 &
    app_pid=$!
    if box="$(wait_for_window "信息：")"; then
        if xdotool search --name "^值班周安排表\$" >/dev/null 2>&1; then
            echo "FAIL ($1): the main window appeared beside the message"; failed=1
        fi
        press_until_exit "$box" Return
        [ "$code" = 0 ] || { echo "FAIL ($1): the program ended with '$code'"; failed=1; }
        if [ -f "$work/before.db" ]; then
            cmp -s "$work/值班人员.db" "$work/before.db" || { echo "FAIL ($1): the roster file was changed"; failed=1; }
        elif [ -f "$work/值班人员.db" ]; then
            echo "FAIL ($1): the program created a roster file"; failed=1
        fi
    else
        echo "FAIL ($1): no message box"; failed=1
        echo "windows:"; xdotool search --name . getwindowname %@ 2>/dev/null
        echo "program output:"; cat "$work/$1.log"
    fi
    kill "$app_pid" 2>/dev/null
    app_pid=""
}

# No roster file beside the program, then one of zero bytes, one of
# garbage, a directory of that name, and a good file keyed otherwise.
expect_message_only missing
: >"$work/值班人员.db"
expect_message_only zero-bytes
head -c 8192 /dev/urandom >"$work/值班人员.db"
expect_message_only garbage
rm -f "$work/值班人员.db"
mkdir "$work/值班人员.db"
expect_message_only directory
rmdir "$work/值班人员.db"
echo "another password" | "$make_roster" "$work/值班人员.db" --password-stdin >/dev/null
expect_message_only wrong-password
rm -f "$work/值班人员.db"

# An empty roster file with the default password, as the build prepares it.
"$make_roster" "$work/值班人员.db" >/dev/null
"$work/duty-roster" >"$work/second.log" 2>&1 &
app_pid=$!
if window="$(wait_for_window "值班周安排表")"; then
    press_until_exit "$window" Escape
    [ "$code" = 0 ] || { echo "FAIL: Esc ended the program with '$code'"; failed=1; }
else
    echo "FAIL: the main window did not appear"; failed=1
    echo "program output:"; cat "$work/second.log"
fi
app_pid=""

# A session bus that takes the connection and never answers: the start
# checks it within its bound, treats it as no bus (the default password,
# as without a secret store) and shows the window.
/usr/bin/python3 "$support/silent-bus.py" "$work/silent-bus" >"$work/silent-bus.out" 2>&1 &
silent_pid=$!
i=0
until grep -qs ready "$work/silent-bus.out"; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: the silent bus did not start"; cat "$work/silent-bus.out"; exit 1; }
    sleep 0.1
done
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/silent-bus" "$work/duty-roster" >"$work/silent.log" 2>&1 &
app_pid=$!
if window="$(wait_for_window "值班周安排表")"; then
    press_until_exit "$window" Escape
    [ "$code" = 0 ] || { echo "FAIL: Esc ended the program on a silent bus with '$code'"; failed=1; }
else
    echo "FAIL: the main window did not appear on a silent session bus"; failed=1
    echo "program output:"; cat "$work/silent.log"
fi
kill "$app_pid" "$silent_pid" 2>/dev/null
app_pid=""

# A termination signal (a task manager, `kill`, a logout) ends the program
# as the close button does, with code 0: with the main window up, and with
# a message box up over it (a box's own event loop ends as well).
#   end_by_signal SIGNAL WHAT
end_by_signal() {
    i=0
    while kill -0 "$app_pid" 2>/dev/null && [ $i -lt 100 ]; do
        [ $i -eq 0 ] && kill -s "$1" "$app_pid"
        i=$((i + 1)); sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "FAIL: $1 did not end the program ($2)"; failed=1
    else
        wait "$app_pid"; code=$?
        [ "$code" = 0 ] || { echo "FAIL: $1 ended the program with '$code' ($2)"; failed=1; }
    fi
    kill "$app_pid" 2>/dev/null
    app_pid=""
}
for signal in TERM INT HUP; do
    "$work/duty-roster" >"$work/signal.log" 2>&1 &
    app_pid=$!
    if window="$(wait_for_window "值班周安排表")"; then
        end_by_signal "$signal" "main window"
    else
        echo "FAIL: the main window did not appear"; failed=1; cat "$work/signal.log"
    fi
done
# 排班 on the empty roster puts up its box; the signal ends the program.
"$work/duty-roster" >"$work/signal.log" 2>&1 &
app_pid=$!
if window="$(wait_for_window "值班周安排表")"; then
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool mousemove --window "$window" 416 316 click 1 >/dev/null 2>&1
    if wait_for_window "信息：" >/dev/null; then
        end_by_signal TERM "message box"
    else
        echo "FAIL: 排班 on an empty roster put up no box"; failed=1
    fi
else
    echo "FAIL: the main window did not appear"; failed=1; cat "$work/signal.log"
fi
kill "$app_pid" 2>/dev/null
app_pid=""

# The same file with its table's page damaged (page 2: the table comes first
# in a new file), schema intact: only the box again, code 0, and the file
# exactly as it was.
page_size=1024
[ $(( $(stat -c %s "$work/值班人员.db") % page_size )) -eq 0 ] || { echo "FAIL: unexpected page size"; failed=1; }
printf 'ZZZZZZZZZZZZZZZZ' | dd of="$work/值班人员.db" bs=1 seek=$((page_size + page_size / 2)) conv=notrunc 2>/dev/null
expect_message_only damaged-table

# A good file again for the store that never answers.
rm -f "$work/值班人员.db"
"$make_roster" "$work/值班人员.db" >/dev/null
# A secret store that takes its name on a private session bus and never
# answers: after its bound the program says so, never tries the default
# password on the file, shows no main window and ends with code 0.
start_private_bus
start_fake_secret_store never unused
before="$(sha256sum <"$work/值班人员.db")"
started=$(date +%s)
"$work/duty-roster" >"$work/fourth.log" 2>&1 &
app_pid=$!
if box="$(wait_for_window "信息：")"; then
    waited=$(( $(date +%s) - started ))
    if xdotool search --name "^值班周安排表\$" >/dev/null 2>&1; then
        echo "FAIL: the main window appeared beside the message"; failed=1
    fi
    # The bound is 15 s; Qt's coarse timers may end it a little early.
    [ $waited -ge 13 ] || { echo "FAIL: the program gave up on the store after $waited s"; failed=1; }
    press_until_exit "$box" Return
    [ "$code" = 0 ] || { echo "FAIL: a silent secret store ended the program with '$code'"; failed=1; }
    [ "$(sha256sum <"$work/值班人员.db")" = "$before" ] || { echo "FAIL: the roster file changed"; failed=1; }
    [ "$(cut -d ' ' -f 1 "$work/store.log")" = OpenSession ] || { echo "FAIL: the store was asked:"; cat "$work/store.log"; failed=1; }
else
    echo "FAIL: no message box for a silent secret store"; failed=1
    echo "program output:"; cat "$work/fourth.log"
fi
kill "$app_pid" 2>/dev/null
app_pid=""

[ $failed -eq 0 ] && echo "program end to end: passed"
exit $failed
