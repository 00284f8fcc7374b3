#!/usr/bin/python3
"""A service that owns its name on the session bus and never answers a call,
as a hung desktop service does: silent-service.py NAME. With SECONDS after
the name it answers the property reads of an accessibility service
(org.freedesktop.DBus.Properties.Get on /org/a11y/bus, always false) that
many seconds late, as a service busy with its own start does. Prints "ready"
once it owns the name; runs until it is ended."""

import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

late = len(sys.argv) > 2
if late:
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
if bus.request_name(sys.argv[1], dbus.bus.NAME_FLAG_DO_NOT_QUEUE) != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
    sys.exit("the name is taken")

if not late:
    print("ready", flush=True)
    # No main loop: every call waits in the socket, unanswered.
    while True:
        time.sleep(3600)


class LateProperties(dbus.service.Object):
    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def Get(self, interface, name, reply, error):
        def answer():
            reply(dbus.Boolean(False, variant_level=1))
            return False
        GLib.timeout_add(int(float(sys.argv[2]) * 1000), answer)


properties = LateProperties(bus, "/org/a11y/bus")
print("ready", flush=True)
GLib.MainLoop().run()
