#!/bin/sh
# `duty-roster --help` and `--version` print their text and end with code 0
# without a display, without touching the session bus (a unixexec: address
# would run a program that leaves a file) and without a roster file, among
# Qt's own arguments too; standard output that cannot be written gives code
# 1 and the reason.
#   command-line.sh PROGRAM VERSION
set -u
program="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
cp "$program" "$work/duty-roster"

# Runs the copy beside no roster, with no display of any kind.
#   answer CASE ARGUMENT...
answer() {
    _case="$1"; shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        DBUS_SESSION_BUS_ADDRESS="unixexec:path=touch,argv1=$work/bus-used" \
        "$work/duty-roster" "$@" >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" = 0 ] || fail "$_case: code $code"
    [ -s "$work/err" ] && { fail "$_case wrote to standard error:"; cat "$work/err"; }
    [ -e "$work/bus-used" ] && fail "$_case reached for the session bus"
    [ -e "$work/值班人员.db" ] && fail "$_case made a roster file"
    rm -f "$work/bus-used"
}

answer "--version" --version
[ "$(cat "$work/out")" = "duty-roster $version" ] || { fail "--version printed:"; cat "$work/out"; }
answer "Qt's arguments, then --version" -platform xcb --version
[ "$(cat "$work/out")" = "duty-roster $version" ] || { fail "--version among Qt's arguments printed:"; cat "$work/out"; }

answer "--help" --help
head -n 1 "$work/out" | grep -qx 'Usage: duty-roster \[--help | --version\]' || { fail "--help printed:"; cat "$work/out"; }
for text in "--version" "值班周安排表" "duty-roster(1)"; do
    grep -qF -- "$text" "$work/out" || fail "--help does not mention $text"
done
answer "-h" -h
head -n 1 "$work/out" | grep -qx 'Usage: duty-roster \[--help | --version\]' || { fail "-h printed:"; cat "$work/out"; }
answer "--help before --version" --help --version
head -n 1 "$work/out" | grep -q '^Usage:' || fail "the first of --help and --version is not the one answered"

if [ -w /dev/full ]; then
    env -u DISPLAY "$work/duty-roster" --version >/dev/full 2>"$work/err"
    code=$?
    [ "$code" = 1 ] || fail "a full standard output gave code $code"
    grep -q "cannot write to standard output" "$work/err" || fail "a full standard output was not told"
else
    fail "/dev/full is missing"
fi

[ $failed -eq 0 ] && echo "command line: passed"
exit $failed
