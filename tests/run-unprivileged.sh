#!/bin/sh
# Runs a test binary again, or some of its functions, for the cases that
# need file permissions to hold: root writes through a write-protected file,
# so under root those cases skip themselves and run here, as nobody.
#   run-unprivileged.sh TEST_BINARY [TEST_FUNCTION...]
#
# Nobody keeps CAP_DAC_READ_SEARCH alone: it reads the test's binary, data
# and the build's module wherever the clone lies (below a home folder of
# mode 700 too), yet writes nothing the permissions refuse it. Run by an
# ordinary user the permissions hold already, and the cases run as that
# user. Where neither can be had, this says why and fails: it never skips.
set -u
test_binary="$1"
shift

fail() {
    echo "FAIL: the write-protected cases cannot run: $*"
    exit 1
}

# Runs the command and fails when any case of it skipped: here every one
# must really run.
run_every_case() {
    output="$(mktemp)" || fail "no temporary file"
    "$@" >"$output" 2>&1
    code=$?
    cat "$output"
    if grep -q '^SKIP ' "$output"; then
        echo "FAIL: a case skipped although file permissions hold"
        code=1
    fi
    rm -f "$output"
    exit $code
}

if [ "$(id -u)" -ne 0 ]; then
    echo "running as uid $(id -u), for whom file permissions hold"
    run_every_case "$test_binary" "$@"
fi

command -v setpriv >/dev/null 2>&1 || fail "setpriv (util-linux) is missing"
nobody=65534
as_nobody="setpriv --reuid=$nobody --regid=$nobody --clear-groups"
reading="--inh-caps=+dac_read_search --ambient-caps=+dac_read_search"
$as_nobody $reading true 2>/dev/null || reading=""

# A home and temporary folder of its own, gone afterwards.
work="$(mktemp -d)" || fail "no temporary folder"
trap 'rm -rf "$work"' EXIT
chown "$nobody:$nobody" "$work" || fail "cannot give $work to uid $nobody"
chmod 700 "$work"

# Proof that the permissions hold for the user the cases run as.
probe="$(mktemp)" || fail "no temporary file"
chmod 444 "$probe"
if $as_nobody $reading sh -c ': >>"$1"' sh "$probe" 2>/dev/null; then
    rm -f "$probe"
    fail "uid $nobody writes through a write-protected file"
fi
rm -f "$probe"
# (test -r would ask access(2), which leaves the capability out.)
if ! $as_nobody $reading sh -c ': <"$1"' sh "$test_binary" 2>/dev/null; then
    fail "uid $nobody cannot reach $test_binary (and CAP_DAC_READ_SEARCH could not be kept)"
fi

echo "running as uid $nobody${reading:+ with CAP_DAC_READ_SEARCH}, for whom file permissions hold"
HOME="$work" TMPDIR="$work" run_every_case $as_nobody $reading "$test_binary" "$@"
