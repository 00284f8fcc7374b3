#!/usr/bin/env python3
"""A session bus that takes every connection and never answers a byte, as a
hung dbus-daemon does: silent-bus.py SOCKET_PATH. Prints "ready" once it
listens; runs until it is ended."""

import socket
import sys

listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(sys.argv[1])
listener.listen(64)
print("ready", flush=True)
held = []  # kept open: a closed connection would answer with its end
while True:
    connection, _ = listener.accept()
    held.append(connection)
