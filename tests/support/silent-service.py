#!/usr/bin/python3
"""A service that owns its name on the session bus and never answers a call,
as a hung desktop service does: silent-service.py NAME. Prints "ready" once
it owns the name; runs until it is ended."""

import sys
import time

import dbus

bus = dbus.SessionBus()
if bus.request_name(sys.argv[1], dbus.bus.NAME_FLAG_DO_NOT_QUEUE) != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
    sys.exit("the name is taken")
print("ready", flush=True)
# No main loop: every call waits in the socket, unanswered.
while True:
    time.sleep(3600)
