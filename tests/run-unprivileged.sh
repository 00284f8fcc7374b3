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

if [ "$(id -u)" -ne 0 ]; then
    echo "running as uid $(id -u), for whom file permissions hold"
    exec "$test_binary" "$@"
fi

command -v setpriv >/dev/null 2>&1 || fail "setpriv (util-linux) is missing"
nobody=65534
as_nobody="setpriv --reuid=$nobody --regid=$nobody --clear-groups"
reading="--inh-caps=+dac_read_search --ambient-caps=+dac_read_search"
$as_nobody $reading true 2>/dev/null || reading=""

work="$(mktemp -d)" || fail "no temporary folder"
trap 'rm -rf "$work"' EXIT
chown "$nobody:$nobody" "$work" || fail "cannot give $work to uid $nobody"
chmod 700 "$work"

# Proof that the permissions hold for the user the cases run as.
probe="$work/write-protected"
: >"$probe" && chmod 444 "$probe"
if $as_nobody $reading sh -c ': >>"$1"' sh "$probe" 2>/dev/null; then
    fail "uid $nobody writes through a write-protected file"
fi
if ! $as_nobody $reading test -r "$test_binary"; then
    fail "uid $nobody cannot reach $test_binary (and CAP_DAC_READ_SEARCH could not be kept)"
fi

echo "running as uid $nobody${reading:+ with CAP_DAC_READ_SEARCH}, for whom file permissions hold"
HOME="$work" TMPDIR="$work" $as_nobody $reading "$test_binary" "$@"
