#!/bin/sh
# The real program, started against a secret store that holds the roster
# file's password: once start-up is over, no copy of the password is found
# in the program's memory (as UTF-16 text or as UTF-8 bytes), except inside
# the D-Bus messages that carried it, which belong to libdbus. This finds a
# copy the program keeps; that released buffers were zeroed first is shown
# by the keyring start test, since the allocator soon reuses them anyway.
#   password-memory.sh PROGRAM MAKE_ROSTER_FILE
# Reading the memory of a non-dumpable process (the program makes itself
# one) needs CAP_SYS_PTRACE over it: an ordinary user has that for what it
# starts inside a user namespace of its own, so the script runs itself again
# in one. Fails, saying so, where neither root nor such a namespace is had.
set -u
if [ "$(id -u)" -ne 0 ]; then
    [ -z "${PASSWORD_MEMORY_INSIDE:-}" ] || { echo "FAIL: not root inside the user namespace"; exit 1; }
    PASSWORD_MEMORY_INSIDE=1 exec unshare --user --map-root-user sh "$0" "$@"
    echo "FAIL: reading the program's memory needs root or a user namespace (unshare)"
    exit 1
fi
program="$1"
make_roster="$2"
here="$(dirname "$0")"
support="$here/../support"
. "$support/private-bus.sh"

work="$(mktemp -d)"
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${store_pid:-}" ] && kill "$store_pid" 2>/dev/null
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

password="Zq7-marker-$(date +%s%N)-pw"
cp "$program" "$work/duty-roster"
printf '%s\n' "$password" | "$make_roster" "$work/值班人员.db" --password-stdin >/dev/null || exit 1

start_private_bus
start_fake_secret_store stored "$password"

QT_QPA_PLATFORM=offscreen "$work/duty-roster" >"$work/app.log" 2>&1 &
app_pid=$!
# Start-up is over when the program holds the roster file open and its main
# thread waits in the event loop: the file has been keyed and nothing runs.
started() {
    ls -l "/proc/$app_pid/fd" 2>/dev/null | grep -q '值班人员.db' &&
        grep -q poll "/proc/$app_pid/task/$app_pid/wchan" 2>/dev/null
}
i=0
until started; do
    i=$((i + 1))
    [ $i -gt 600 ] && { echo "FAIL: the program did not finish its start"; cat "$work/app.log"; exit 1; }
    kill -0 "$app_pid" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
    sleep 0.1
done

/usr/bin/python3 "$here/scan-memory.py" "$app_pid" "$password" >"$work/copies" || exit 1
echo "copies of the password in the program's memory:"
cat "$work/copies"
if grep -q ' program$' "$work/copies"; then
    echo "FAIL: the program keeps a copy of the password"
    exit 1
fi
echo "password memory: passed"
exit 0
