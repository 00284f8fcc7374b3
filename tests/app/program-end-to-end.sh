#!/bin/sh
# The program as a user starts it, on a real (virtual) display: with no
# roster file only the box "载入人员表失败！" appears and, once it is
# answered, the process ends with code 0 without ever showing the main
# window; with a roster file the main window appears, and Esc ends the
# process with code 0; with that file's table damaged, the box alone again.
#   program-end-to-end.sh PROGRAM MAKE_ROSTER_FILE
# Skips (77) where Xvfb or xdotool is missing.
set -u
program="$1"
make_roster="$2"
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77

work="$(mktemp -d)"
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free number from 140 on.
display=140
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
i=0
until xdotool getmouselocation >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done

# Waits up to 60 s (a loaded machine is slow) for a window with exactly
# this title; prints its id.
wait_for_window() {
    i=0
    while [ $i -lt 600 ]; do
        id="$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        i=$((i + 1)); sleep 0.1
    done
    return 1
}

# Presses the key in the window until the program ends (a key sent before
# the window can take it is lost on a busy machine), for up to 60 s; leaves
# the program's exit code in $code.
press_until_exit() {
    i=0
    while kill -0 "$app_pid" 2>/dev/null && [ $i -lt 120 ]; do
        xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1" >/dev/null 2>&1
        xdotool key --clearmodifiers "$2" >/dev/null 2>&1
        j=0
        while kill -0 "$app_pid" 2>/dev/null && [ $j -lt 5 ]; do
            j=$((j + 1)); sleep 0.1
        done
        i=$((i + 1))
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        code="still running"
        return
    fi
    wait "$app_pid"
    code=$?
}

failed=0
cp "$program" "$work/duty-roster"

# No roster file beside the program.
"$work/duty-roster" >"$work/first.log" 2>&1 &
app_pid=$!
if box="$(wait_for_window "信息：")"; then
    if xdotool search --name "^值班周安排表\$" >/dev/null 2>&1; then
        echo "FAIL: the main window appeared beside the message"; failed=1
    fi
    press_until_exit "$box" Return
    [ "$code" = 0 ] || { echo "FAIL: missing roster file ended with '$code'"; failed=1; }
    [ -e "$work/值班人员.db" ] && { echo "FAIL: the program created a roster file"; failed=1; }
else
    echo "FAIL: no message box for a missing roster file"; failed=1
    echo "windows:"; xdotool search --name . getwindowname %@ 2>/dev/null
    echo "program output:"; cat "$work/first.log"
fi
kill "$app_pid" 2>/dev/null
app_pid=""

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

# The same file with its table's page damaged (page 2: the table comes first
# in a new file), schema intact: only the box again, code 0, and the file
# exactly as it was.
page_size=1024
[ $(( $(stat -c %s "$work/值班人员.db") % page_size )) -eq 0 ] || { echo "FAIL: unexpected page size"; failed=1; }
printf 'ZZZZZZZZZZZZZZZZ' | dd of="$work/值班人员.db" bs=1 seek=$((page_size + page_size / 2)) conv=notrunc 2>/dev/null
cp "$work/值班人员.db" "$work/damaged.db"
"$work/duty-roster" >"$work/third.log" 2>&1 &
app_pid=$!
if box="$(wait_for_window "信息：")"; then
    if xdotool search --name "^值班周安排表\$" >/dev/null 2>&1; then
        echo "FAIL: the main window appeared for a damaged roster file"; failed=1
    fi
    press_until_exit "$box" Return
    [ "$code" = 0 ] || { echo "FAIL: damaged roster file ended with '$code'"; failed=1; }
    cmp -s "$work/值班人员.db" "$work/damaged.db" || { echo "FAIL: the damaged roster file was changed"; failed=1; }
else
    echo "FAIL: no message box for a damaged roster file"; failed=1
    echo "windows:"; xdotool search --name . getwindowname %@ 2>/dev/null
    echo "program output:"; cat "$work/third.log"
fi
kill "$app_pid" 2>/dev/null
app_pid=""

[ $failed -eq 0 ] && echo "program end to end: passed"
exit $failed
