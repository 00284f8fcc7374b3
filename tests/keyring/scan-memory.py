#!/usr/bin/python3
# Prints every copy of a text (UTF-8 and UTF-16) in the readable memory of a
# process, one line each: encoding, address, mapping, and whether the copy
# sits inside a received D-Bus message that carried it as a byte array
# (libdbus's own buffers: freed unwiped, out of the program's reach).
#   scan-memory.py PID TEXT
import re
import struct
import sys

pid, text = int(sys.argv[1]), sys.argv[2]
# The text's second half: freeing a buffer overwrites its first bytes with
# the allocator's own pointers, and a released copy is still a copy.
tail = text[len(text) // 2:]
needles = {"utf8": tail.encode("utf-8"), "utf16": tail.encode("utf-16-le")}
with open(f"/proc/{pid}/maps") as f:
    maps = f.read().splitlines()
with open(f"/proc/{pid}/mem", "rb", 0) as mem:
    for line in maps:
        m = re.match(r"([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)", line)
        start, end, perms, name = int(m[1], 16), int(m[2], 16), m[3], m[4]
        if "r" not in perms or name in ("[vvar]", "[vsyscall]"):
            continue
        try:
            mem.seek(start)
            data = mem.read(end - start)
        except OSError:
            continue
        for encoding, needle in needles.items():
            for hit in re.finditer(re.escape(needle), data):
                before = data[max(0, hit.start() - 64):hit.start()]
                head = text.encode("utf-8")[:len(text.encode("utf-8")) - len(needle)]
                in_message = (encoding == "utf8" and before.endswith(struct.pack("<I", len(text.encode("utf-8"))) + head)
                              and b"/org/freedesktop/secrets/session/" in before)
                print(encoding, hex(start + hit.start()), name or "[anon]",
                      "dbus-message" if in_message else "program")
