#!/bin/sh
# Builds the Debian package (debian/, debhelper with CMake) from the files
# of the checkout, in a copy of them, so that nothing is written into the
# checkout or beside it. Everything the build's .changes lists (the .deb,
# its -dbgsym .deb with the debugging symbols, the .buildinfo) lands in
# OUTDIR beside the .changes, with the build's log.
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
changes="$(ls "$work"/duty-roster_*.changes)"
# The Files: section's lines end in the file's name.
files="$(sed -n '/^Files:/,/^[^ ]/s/^ .* //p' "$changes")"
[ -n "$files" ] || { echo "FAIL: $changes lists no files"; exit 1; }
for f in $files; do
    mv "$work/$f" "$out/" || { echo "FAIL: $f, listed in $changes, is missing"; exit 1; }
done
mv "$changes" "$out/"
ls "$out"/duty-roster*.deb
