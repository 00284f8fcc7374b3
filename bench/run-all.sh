#!/bin/sh
# Runs every benchmark of a build folder (all of them lie in its bench/) and
# prints their figures.
#   sh bench/run-all.sh BUILD_DIR
set -eu
build="${1:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

found=0
for bench in "$build"/bench/*-bench; do
    [ -x "$bench" ] || continue
    found=1
    echo "== $(basename "$bench")"
    "$bench"
done
# Names with tabs and line breaks import as fast as plain ones.
if [ -x "$build/bench/import-bench" ]; then
    echo "== import-bench, tabs"
    "$build/bench/import-bench" 10000 5 tabs
fi
[ $found -eq 1 ] || { echo "no benchmarks in $build/bench: build them with BUILD_TESTING on" >&2; exit 1; }
