#!/usr/bin/env python3
"""A desktop portal's FileChooser for the tests, on the session bus: OpenFile answers every
request with the given response (0 chosen, 1 cancelled) and file URI, and writes what it was
asked (title, filter names) to a log file. Usage: fake_portal.py RESPONSE URI LOG"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

RESPONSE, URI, LOG = int(sys.argv[1]), sys.argv[2], sys.argv[3]
Path = "/org/freedesktop/portal/desktop"


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class FileChooser(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender):
        filters = [str(f[0]) for f in options.get("filters", [])]
        with open(LOG, "a") as log:
            log.write("title=%s\nfilters=%s\n" % (title, ",".join(filters)))
        token = str(options.get("handle_token", "t"))
        path = "%s/request/%s/%s" % (Path, sender[1:].replace(".", "_"), token)
        request = Request(self.connection, path)
        results = {"uris": dbus.Array([URI], signature="s")} if RESPONSE == 0 else {}
        # The answer comes once the call has returned, as the user's choice would.
        GLib.timeout_add(200, lambda: request.Response(dbus.UInt32(RESPONSE), dbus.Dictionary(results, signature="sv")))
        return dbus.ObjectPath(path)


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
FileChooser(bus, Path)
with open(LOG, "a") as log:
    log.write("ready\n")
GLib.MainLoop().run()
