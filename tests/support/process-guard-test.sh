#!/bin/sh
# process-guard fails a test that leaves a process running, however far
# the process went from it, ends that process, and passes the test's own
# verdict through otherwise.
#   process-guard-test.sh PROCESS_GUARD
set -u
guard="$1"
work="$(mktemp -d)" || { echo "FAIL: no temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT
failed=0

# expect CASE CODE COMMAND...: the guard's exit code for the command, and
# whether it reported leftovers ("left" or "clean").
expect() {
    _case="$1"; _code="$2"; _report="$3"; shift 3
    "$guard" "$@" >"$work/out" 2>&1
    _got=$?
    if [ "$_got" != "$_code" ]; then
        echo "FAIL: $_case: exit code $_got, expected $_code"; cat "$work/out"; failed=1
    fi
    if grep -q 'outlived the test' "$work/out"; then _saw=left; else _saw=clean; fi
    if [ "$_saw" != "$_report" ]; then
        echo "FAIL: $_case: the guard's report is '$_saw', expected '$_report'"; cat "$work/out"; failed=1
    fi
}

# expect_ended CASE: the process whose id the case wrote to $work/pid runs no more.
expect_ended() {
    _pid="$(cat "$work/pid" 2>/dev/null)"
    if [ -z "$_pid" ]; then
        echo "FAIL: $1: the left process never started"; failed=1
    elif kill -0 "$_pid" 2>/dev/null; then
        echo "FAIL: $1: process $_pid still runs"; kill -9 "$_pid"; failed=1
    fi
    rm -f "$work/pid"
}

expect "passing test" 0 clean true
expect "failing test" 3 clean sh -c 'exit 3'
expect "missing program" 127 clean "$work/no-such-program"
expect "child waited for" 0 clean sh -c 'sleep 0.2 & wait'
# Signalled at the very end and gone a moment later: not left behind.
expect "child ending as the test ends" 0 clean sh -c 'sh -c "sleep 0.5" & exit 0'

expect "child left running" 1 left sh -c 'sleep 300 & echo $! >"$1"; exit 0' sh "$work/pid"
expect_ended "child left running"
# Detached as a desktop's opener does it: twice forked, a session of its own.
expect "detached grandchild" 1 left sh -c 'setsid sh -c "sleep 300 & echo \$! >\"\$1\"" sh "$1"; exit 0' sh "$work/pid"
expect_ended "detached grandchild"
# Left by a child that ends as the test ends: the grandchild is passed on
# to the guard while the guard looks.
expect "grandchild of a child gone at once" 1 left sh -c 'sh -c "sleep 300 & echo \$! >\"\$1\"" sh "$1" & exit 0' sh "$work/pid"
expect_ended "grandchild of a child gone at once"
# A failing test that leaves a process keeps its own code.
expect "failing test with a leftover" 5 left sh -c 'sleep 300 & echo $! >"$1"; exit 5' sh "$work/pid"
expect_ended "failing test with a leftover"

# A leftover that holds the test's output open no longer keeps the reader
# waiting: the guard ends it.
started=$(date +%s)
"$guard" sh -c 'sleep 300 & echo $! >"$1"; exit 0' sh "$work/pid" 2>&1 | cat >/dev/null
waited=$(( $(date +%s) - started ))
[ "$waited" -lt 60 ] || { echo "FAIL: the output stayed open for $waited s"; failed=1; }
expect_ended "leftover holding the output"

[ $failed -eq 0 ] && echo "PASS"
exit $failed
