#!/usr/bin/env python3
"""The folders are the program's layers: every include must point down.

Reads the #include lines of the program's sources (not of the tests or the
benchmarks) and fails when a folder includes from a folder it may not use,
or when units include one another in a circle. A unit is a header with its
source file (roster/RecordSet.h and roster/RecordSet.cpp): a circle between
two sources through each other's headers is a circle as well.

    check-layers.py SOURCE_DIR
"""

import re
import sys
from pathlib import Path

# What each folder may include besides itself, from the bottom up.
ALLOWED = {
    "ui": set(),
    "keyring": set(),
    # The LibreOffice module: a library of its own, loaded by office/.
    "office/uno": set(),
    "office": {"office/uno", "ui"},
    "roster": {"keyring", "ui"},
    "schedule": {"roster", "ui"},
    "import": {"roster", "office", "ui"},
    "export": {"schedule", "office", "ui"},
    "app": {"export", "import", "schedule", "roster", "keyring", "office", "ui"},
    "tools": {"roster", "keyring"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    """The layer a path of the source tree belongs to, or None."""
    for folder in sorted(ALLOWED, key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def main(root):
    root = Path(root)
    sources = sorted(p for folder in ALLOWED for p in (root / folder).glob("*")
                     if p.suffix in (".h", ".cpp"))
    if not sources:
        print(f"no sources found under {root}")
        return 1

    faults = []
    units = {}  # unit -> units it includes
    for source in sources:
        name = source.relative_to(root).as_posix()
        here = folder_of(name)
        unit = name.rsplit(".", 1)[0]
        units.setdefault(unit, set())
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            if not (root / included).is_file():
                continue  # generated (moc) or a header of the SDK
            there = folder_of(included)
            if there is None:
                faults.append(f"{name} includes {included}, which lies in no layer")
            elif there != here and there not in ALLOWED[here]:
                faults.append(f"{name} includes {included}: {here}/ may not use {there}/")
            target = included.rsplit(".", 1)[0]
            if target != unit:
                units[unit].add(target)

    # Circles between units, by a depth-first walk.
    state = {}
    stack = []

    def walk(unit):
        state[unit] = "open"
        stack.append(unit)
        for target in sorted(units.get(unit, ())):
            if state.get(target) == "open":
                circle = stack[stack.index(target):] + [target]
                faults.append("include circle: " + " -> ".join(circle))
            elif target not in state:
                walk(target)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(units):
        if unit not in state:
            walk(unit)

    for fault in faults:
        print(fault)
    print(f"{len(sources)} files in {len(ALLOWED)} layers: "
          + ("every include points down" if not faults else f"{len(faults)} faults"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
