# Sourced by the test scripts: a private session bus, and the fake secret
# store on it. The caller sets `support` (this folder) and `work` (a
# temporary folder it removes); its cleanup ends the processes left in
# bus_pid and store_pid.

# Waits for a command to succeed while WHAT starts; after 30 s fails the
# script, showing LOG.
private_bus_wait() {
    _pb_what="$1"; _pb_log="$2"; shift 2
    _pb_tries=0
    until "$@"; do
        _pb_tries=$((_pb_tries + 1))
        [ $_pb_tries -gt 300 ] && { echo "FAIL: $_pb_what did not start"; cat "$_pb_log"; exit 1; }
        sleep 0.1
    done
}

# A session bus listening in $work, exported as this script's session bus.
start_private_bus() {
    sed "s|@LISTEN_DIR@|$work|" "$support/private-bus.conf" >"$work/bus.conf" ||
        { echo "FAIL: cannot write the bus configuration"; exit 1; }
    dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=1 >"$work/bus.address" 2>"$work/bus.log" &
    bus_pid=$!
    private_bus_wait dbus-daemon "$work/bus.log" test -s "$work/bus.address"
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus.address")"
    export DBUS_SESSION_BUS_ADDRESS
}

# The fake secret store on that bus: start_fake_secret_store BEHAVIOUR SECRET
# (see fake-secret-service.py); it logs the calls it gets to $work/store.log.
start_fake_secret_store() {
    /usr/bin/python3 "$support/fake-secret-service.py" "$1" "$2" "$work/store.log" >"$work/store.out" 2>&1 &
    store_pid=$!
    private_bus_wait "the fake secret store" "$work/store.out" grep -qs ready "$work/store.out"
}
