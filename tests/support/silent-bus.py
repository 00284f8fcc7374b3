#!/usr/bin/env python3
"""A session bus that takes every connection and never answers a byte, as a
hung dbus-daemon does: silent-bus.py SOCKET_PATH, or silent-bus.py tcp for
one on 127.0.0.1 at a port of the kernel's choosing. Prints "ready" (and
the port, for tcp) once it listens; runs until it is ended."""

import socket
import sys

if sys.argv[1] == "tcp":
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    ready = "ready %d" % listener.getsockname()[1]
else:
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(sys.argv[1])
    ready = "ready"
listener.listen(64)
print(ready, flush=True)
held = []  # kept open: a closed connection would answer with its end
while True:
    connection, _ = listener.accept()
    held.append(connection)
