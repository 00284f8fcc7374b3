#!/usr/bin/env python3
"""Every test of the suite runs under process-guard.

Asks CTest for the commands of all tests of the build and fails, naming
them, for every test whose command does not start with the guard: such a
test could leave processes behind unseen.

    check-guarded-tests.py CTEST BUILD_DIR GUARD
"""

import json
import os
import subprocess
import sys


def main(ctest, build_dir, guard):
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_dir, capture_output=True, text=True,
                             timeout=120)
    if listing.returncode != 0:
        print(f"FAIL: {ctest} --show-only=json-v1 failed:\n{listing.stderr}")
        return 1
    tests = json.loads(listing.stdout).get("tests", [])
    if not tests:
        print("FAIL: CTest lists no tests")
        return 1
    guard = os.path.realpath(guard)
    unguarded = [t["name"] for t in tests
                 if not t.get("command") or os.path.realpath(t["command"][0]) != guard]
    for name in unguarded:
        print(f"FAIL: {name} does not run under process-guard "
              f"(add_test(NAME {name} COMMAND process-guard ...), or add_qt_test)")
    print(f"{len(tests) - len(unguarded)} of {len(tests)} tests run under {guard}")
    return 1 if unguarded else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
