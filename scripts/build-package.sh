#!/bin/sh
# Builds the Debian package (debian/, debhelper with CMake) from the files
# of the checkout, in a copy of them, so that nothing is written into the
# checkout or beside it; the .deb and its build files land in OUTDIR.
#   build-package.sh OUTDIR [JOBS]
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
jobs="${2:-$(nproc)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The files git knows, as they are in the work tree (changes included),
# without the build trees or a roster file.
mkdir "$work/duty-roster"
(cd "$here" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$here" && xargs -0 cp --parents -t "$work/duty-roster")

cd "$work/duty-roster"
DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log"
    echo "FAIL: dpkg-buildpackage failed"
    exit 1
}
cp "$work/build.log" "$out/"
mv "$work"/duty-roster_* "$out/"
ls "$out"/duty-roster_*.deb
