#!/usr/bin/python3
"""Finds a push button of the running Tavrel on the AT-SPI bus.

Prints the screen rectangle of the first showing push button with the given
name as "x y width height", for the application whose process id is given.
Exits 3 when there is no such button.
"""
import sys

import pyatspi


def find(node, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        role = node.getRoleName()
        # A table's cells are no buttons, and a grid of thousands of rows
        # would take minutes to walk over the bus.
        if role in ("table", "tree table"):
            return None
        if role == "push button" and node.name == name:
            states = node.getState()
            if states.contains(pyatspi.STATE_SHOWING):
                return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        count = node.childCount
    except Exception:  # an object that went away while we read
        return None
    for i in range(count):
        try:
            found = find(node.getChildAtIndex(i), name, depth + 1)
        except Exception:
            continue
        if found is not None:
            return found
    return None


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        extents = find(app, name)
        if extents is not None:
            print("%d %d %d %d" % (extents.x, extents.y, extents.width, extents.height))
            return 0
    return 3


if __name__ == "__main__":
    sys.exit(main())
