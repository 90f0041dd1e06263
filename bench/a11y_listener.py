#!/usr/bin/python3
"""Listens on the AT-SPI bus as a screen reader does while the benchmark runs.

Registers for the events a screen reader follows (children changed, state
changed, property change, focus) and, for each one, reads the name and role of
the object it comes from, which asks the application over the bus; a cell of a
table that takes the focus is read with its whole row, as a screen reader
speaks it. Writes the
number of events seen and of questions asked to the file given (then the
events by kind and source), once a second, until it is stopped.
"""
import sys

import pyatspi
from gi.repository import GLib

count_file = sys.argv[1]
seen = {"events": 0, "questions": 0}
kinds = {}


def write_count():
    with open(count_file, "w") as out:
        out.write("%d %d\n" % (seen["events"], seen["questions"]))
        for kind, count in sorted(kinds.items()):
            out.write("%s %d\n" % (kind, count))
    return True


def read_row(cell):
    table = cell.parent.queryTable()
    row = cell.queryTableCell().position[0]
    seen["questions"] += 3
    _ = table.nRows
    for column in range(table.nColumns):
        _ = table.getAccessibleAt(row, column).name
        seen["questions"] += 2


def on_event(event):
    seen["events"] += 1
    try:
        source = event.source
        if source is None:
            return
        _ = source.name
        role = source.getRoleName()
        seen["questions"] += 2
        kind = "%s/%s" % (event.type, role.replace(" ", "-"))
        kinds[kind] = kinds.get(kind, 0) + 1
        focused = event.type.startswith("focus") or (event.type.startswith("object:state-changed:focused")
                                                      and event.detail1 == 1)
        if focused and role == "table cell":
            read_row(source)
    except Exception:  # the object went away; a screen reader moves on too
        pass


GLib.timeout_add_seconds(1, write_count)
pyatspi.Registry.registerEventListener(on_event, "object:children-changed", "object:state-changed",
                                       "object:property-change", "focus:")
write_count()
pyatspi.Registry.start()
