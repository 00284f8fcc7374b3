# Sourced by the test scripts: a virtual display of their own, and ways to
# wait for a window on it. The caller sets `work` (a temporary folder it
# removes); its cleanup ends the Xvfb left in xvfb_pid.

# Starts Xvfb and exports its DISPLAY. Xvfb takes a free number itself and
# writes it to the descriptor (choosing one here would race with other test
# runs). Fails the script where Xvfb or xdotool is missing or does not start.
start_virtual_display() {
    for _vd_tool in Xvfb xdotool; do
        command -v "$_vd_tool" >/dev/null 2>&1 || { echo "FAIL: $_vd_tool is missing"; exit 1; }
    done
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    _vd_i=0
    until [ -s "$work/display" ]; do
        _vd_i=$((_vd_i + 1)); [ $_vd_i -gt 300 ] && { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$work/display")"
    unset QT_QPA_PLATFORM
    _vd_i=0
    until xdotool getmouselocation >/dev/null 2>&1; do
        _vd_i=$((_vd_i + 1)); [ $_vd_i -gt 100 ] && { echo "Xvfb did not start"; exit 1; }
        sleep 0.1
    done
}

# Waits up to 60 s (a loaded machine is slow), or the tenths of a second
# given, for a window with exactly this title; prints its id.
#   wait_for_window TITLE [TENTHS]
wait_for_window() {
    _vd_i=0
    while [ $_vd_i -lt "${2:-600}" ]; do
        _vd_id="$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)"
        [ -n "$_vd_id" ] && { echo "$_vd_id"; return 0; }
        _vd_i=$((_vd_i + 1)); sleep 0.1
    done
    return 1
}

# Presses the key in the window until the process app_pid ends (a key sent
# before the window can take it is lost on a busy machine), for up to 60 s;
# leaves the process's exit code in $code ("still running" if it did not end).
press_until_exit() {
    _vd_i=0
    while kill -0 "$app_pid" 2>/dev/null && [ $_vd_i -lt 120 ]; do
        xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1" >/dev/null 2>&1
        xdotool key --clearmodifiers "$2" >/dev/null 2>&1
        _vd_j=0
        while kill -0 "$app_pid" 2>/dev/null && [ $_vd_j -lt 5 ]; do
            _vd_j=$((_vd_j + 1)); sleep 0.1
        done
        _vd_i=$((_vd_i + 1))
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        code="still running"
        return
    fi
    wait "$app_pid"
    code=$?
}
