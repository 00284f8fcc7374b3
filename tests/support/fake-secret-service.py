#!/usr/bin/python3
# A stand-in for the desktop's secret store (org.freedesktop.secrets) on a
# private session bus: one item under the attributes the program looks for,
# served the way the chosen behaviour says. Every call it receives is
# appended to the log file, one line each, so that tests can see what the
# program asked. Prints "ready" once it owns its name.
#
#   fake-secret-service.py BEHAVIOUR SECRET LOG
#
# Behaviours:
#   stored        the item is unlocked and answered at once
#   empty         nothing is stored
#   slow-reply    the search is answered after 5 s
#   unlock-5s     the item is locked; its unlock prompt completes after 5 s
#   dismiss       the item is locked; the user dismisses the unlock prompt
#   prompt-never  the item is locked; the prompt stays up until dismissed
#   prompt-silent the item is locked; the prompt goes up, but the call that
#                 put it up is never answered
#   prompt-failed the item is locked; the prompt goes up, and the call that
#                 put it up is answered with an error
#   denied        reading the secret is refused
#   never         owns the name but never answers anything
#   writable      nothing is stored at first; items can be created and deleted
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

behaviour, secret, log_path = sys.argv[1], sys.argv[2].encode("utf-8"), sys.argv[3]

SERVICE = "org.freedesktop.Secret.Service"
ITEM = "org.freedesktop.Secret.Item"
PROMPT = "org.freedesktop.Secret.Prompt"
SESSION = "org.freedesktop.Secret.Session"
COLLECTION = "org.freedesktop.Secret.Collection"
COLLECTION_PATH = "/org/freedesktop/secrets/collection/login"
ITEM_PATH = "/org/freedesktop/secrets/collection/login/1"
PROMPT_PATH = "/org/freedesktop/secrets/prompt/1"
SESSION_PATH = "/org/freedesktop/secrets/session/1"
WANTED = {"user": "database-password", "server": "duty-roster", "type": "plaintext"}

unlocked = behaviour not in ("unlock-5s", "dismiss", "prompt-never", "prompt-silent", "prompt-failed")
# The one item: its attributes and secret, or None while nothing is stored.
stored = None if behaviour in ("empty", "writable") else (WANTED, secret)


def log(*words):
    with open(log_path, "a") as f:
        f.write(" ".join(str(w) for w in words) + "\n")


def error(name, text):
    return dbus.exceptions.DBusException(text, name=name)


def later(ms, fn):
    def run():
        fn()
        return False
    GLib.timeout_add(ms, run)


class Service(dbus.service.Object):
    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo", async_callbacks=("ok", "fail"))
    def OpenSession(self, algorithm, _input, ok, fail):
        log("OpenSession", algorithm)
        if behaviour == "never":
            return
        if algorithm != "plain":
            fail(error("org.freedesktop.DBus.Error.NotSupported", "only plain"))
            return
        ok(dbus.String("", variant_level=1), dbus.ObjectPath(SESSION_PATH))

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao", async_callbacks=("ok", "fail"))
    def SearchItems(self, attributes, ok, fail):
        log("SearchItems", sorted(attributes.items()))
        found = stored is not None and all(stored[0].get(k) == v for k, v in attributes.items())
        items = dbus.Array([dbus.ObjectPath(ITEM_PATH)] if found else [], signature="o")
        none = dbus.Array([], signature="o")
        answer = (lambda: ok(items, none)) if unlocked else (lambda: ok(none, items))
        if behaviour == "slow-reply":
            later(5000, answer)
        else:
            answer()

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        log("GetSecrets", list(items))
        if behaviour == "denied":
            raise error("org.freedesktop.DBus.Error.AccessDenied", "not for you")
        if not unlocked or stored is None:
            return dbus.Dictionary({}, signature="o(oayays)")
        return dbus.Dictionary({dbus.ObjectPath(ITEM_PATH): (dbus.ObjectPath(session), dbus.ByteArray(b""),
                                                            dbus.ByteArray(stored[1]), "text/plain")},
                               signature="o(oayays)")

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        log("ReadAlias", name)
        return dbus.ObjectPath(COLLECTION_PATH if name == "default" else "/")

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        log("Unlock", list(objects))
        if unlocked:
            return (dbus.Array(objects, signature="o"), dbus.ObjectPath("/"))
        return (dbus.Array([], signature="o"), dbus.ObjectPath(PROMPT_PATH))


class Prompt(dbus.service.Object):
    @dbus.service.method(PROMPT, in_signature="s", out_signature="", async_callbacks=("ok", "fail"))
    def Prompt(self, _window_id, ok, fail):
        log("Prompt")
        if behaviour == "prompt-silent":
            return
        if behaviour == "prompt-failed":
            fail(error("org.freedesktop.DBus.Error.Failed", "the prompt went wrong"))
            return
        if behaviour == "unlock-5s":
            later(5000, self.unlock)
        elif behaviour == "dismiss":
            later(500, lambda: self.Completed(True, dbus.Array([], signature="o", variant_level=1)))
        ok()

    @dbus.service.method(PROMPT, in_signature="", out_signature="")
    def Dismiss(self):
        log("Dismiss")
        self.Completed(True, dbus.Array([], signature="o", variant_level=1))

    def unlock(self):
        global unlocked
        unlocked = True
        self.Completed(False, dbus.Array([dbus.ObjectPath(ITEM_PATH)], signature="o", variant_level=1))

    @dbus.service.signal(PROMPT, signature="bv")
    def Completed(self, dismissed, result):
        log("Completed", bool(dismissed))


class Item(dbus.service.Object):
    @dbus.service.method(ITEM, in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        log("GetSecret", session)
        if behaviour == "denied":
            raise error("org.freedesktop.DBus.Error.AccessDenied", "not for you")
        if not unlocked:
            raise error("org.freedesktop.Secret.Error.IsLocked", "locked")
        if stored is None:
            raise error("org.freedesktop.DBus.Error.UnknownObject", "no such item")
        return (dbus.ObjectPath(session), dbus.ByteArray(b""), dbus.ByteArray(stored[1]), "text/plain")

    @dbus.service.method(ITEM, in_signature="", out_signature="o")
    def Delete(self):
        global stored
        log("Delete")
        stored = None
        return dbus.ObjectPath("/")


class Collection(dbus.service.Object):
    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, value, replace):
        global stored
        attributes = dict(properties["org.freedesktop.Secret.Item.Attributes"])
        log("CreateItem", sorted(attributes.items()), bool(replace))
        stored = ({str(k): str(v) for k, v in attributes.items()}, bytes(value[2]))
        return (dbus.ObjectPath(ITEM_PATH), dbus.ObjectPath("/"))


class Session(dbus.service.Object):
    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        log("Close")


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
objects = [Service(bus, "/org/freedesktop/secrets"), Prompt(bus, PROMPT_PATH), Item(bus, ITEM_PATH),
           Collection(bus, COLLECTION_PATH), Session(bus, SESSION_PATH)]
name = dbus.service.BusName("org.freedesktop.secrets", bus, do_not_queue=True)
print("ready", flush=True)
GLib.MainLoop().run()
