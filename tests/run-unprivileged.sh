#!/bin/sh
# Runs a test binary again as an unprivileged user, for the tests that need
# file permissions to hold (root writes through a write-protected file).
# Skips (exit 77) where that cannot be done or is not needed.
test_binary="$1"
shift
[ "$(id -u)" -eq 0 ] || exit 77
command -v setpriv >/dev/null 2>&1 || exit 77
setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$test_binary" || exit 77
export DUTY_ROSTER_UNPRIVILEGED_RUN=1
export HOME=/tmp
exec setpriv --reuid=65534 --regid=65534 --clear-groups "$test_binary" "$@"
