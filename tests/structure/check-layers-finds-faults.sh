#!/bin/sh
# The layer check itself: on a small tree with an include that points up and
# a circle between two units, it must fail and name both; on the same tree
# mended, it must pass.
#   check-layers-finds-faults.sh CHECK_SCRIPT
set -u
check=$1
tree=$(mktemp -d) || exit 1
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/ui" "$tree/roster"
printf '#include "roster/Store.h"\n' >"$tree/ui/Box.h"
printf '#include "roster/Set.h"\n' >"$tree/roster/Store.cpp"
printf '#pragma once\n' >"$tree/roster/Store.h"
printf '#include "roster/Store.h"\n' >"$tree/roster/Set.cpp"
printf '#pragma once\n' >"$tree/roster/Set.h"

out=$(python3 "$check" "$tree") && { echo "faults not found:"; echo "$out"; exit 1; }
echo "$out" | grep -q 'ui/Box.h includes roster/Store.h: ui/ may not use roster/' \
    || { echo "upward include not named:"; echo "$out"; exit 1; }
echo "$out" | grep -q 'include circle: roster/Set -> roster/Store -> roster/Set' \
    || { echo "circle not named:"; echo "$out"; exit 1; }

printf '#pragma once\n' >"$tree/ui/Box.h"
printf '#include "roster/Set.h"\n' >"$tree/roster/Store.cpp"
printf '\n' >"$tree/roster/Set.cpp"
python3 "$check" "$tree" || { echo "a sound tree was refused"; exit 1; }
