#!/usr/bin/python3
"""Reads the running Tavrel's accessibility tree from the AT-SPI bus.

Prints one line per named object: role<TAB>name<TAB>description (line breaks
shown as \\n), for the application whose process id is given. Exits 3 when the
application does not appear on the bus.
"""
import sys

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        name = node.name or ""
        description = node.description or ""
        role = node.getRoleName()
    except Exception:  # an object that went away while we read
        return
    if name or description:
        print("%s\t%s\t%s" % (role, name.replace("\r", "\\r").replace("\n", "\\n"),
                              description.replace("\r", "\\r").replace("\n", "\\n")))
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, depth + 1)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                walk(app)
                return 0
        except Exception:
            continue
    return 3


if __name__ == "__main__":
    sys.exit(main())
