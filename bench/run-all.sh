#!/bin/sh
# Runs every benchmark against a build folder and prints their figures.
#   sh bench/run-all.sh BUILD_DIR
set -eu
build="${1:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

"$build/bench/startup/startup-bench"
"$build/export-bench"
"$build/bench/schedule-bench"
"$build/import-bench"
