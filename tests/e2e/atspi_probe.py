"""Reads the running N47 through the accessibility bus, as a screen reader does.

  atspi_probe.py ready                 the registry is up (starts it)
  atspi_probe.py board                 one line per fare cell: "cell row col name x y w h",
                                       per label: "label name x y w h", then "stop NAME"
  atspi_probe.py window TITLE          a window's controls: role<TAB>name, one a line,
                                       and "value<TAB>name<TAB>value" of named scroll bars
  atspi_probe.py stopname TEXT SECONDS waits until the stop-name window reads TEXT
  atspi_probe.py events SECONDS        prints "role<TAB>new name" of N47's name
                                       changes for SECONDS, after a line "listening"
Exits 1 with a message on stderr when N47 or what is asked for is not found.
"""
import sys
import time

import pyatspi


def app():
    for _ in range(100):
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "N47":
                return a
        time.sleep(0.1)
    sys.exit("N47 is not on the accessibility bus")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def find(root, role, name=None):
    for node in walk(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def board():
    table = find(app(), "table", "運賃表示器")
    if table is None:
        sys.exit("no table 運賃表示器")
    t = table.queryTable()
    for r in range(t.nRows):
        for c in range(t.nColumns):
            cell = t.getAccessibleAt(r, c)
            print("cell", r, c, cell.name.replace(" ", "_"), *extents(cell))
    for child in table:
        if child is not None and child.getRoleName() == "label":
            print("label", child.name.replace(" ", "_") or "-", *extents(child))
    stop = find(table, "status bar")
    print("stop", stop.name if stop is not None else "-")


def window(title):
    frame = None
    for _ in range(50):
        for w in app():
            if w is not None and w.name == title:
                frame = w
        if frame is not None:
            break
        time.sleep(0.1)
    if frame is None:
        sys.exit(f"no window {title}")
    for node in walk(frame):
        if node is not frame:
            print(f"{node.getRoleName()}\t{node.name}")
            if node.getRoleName() == "scroll bar" and node.name:
                print(f"value\t{node.name}\t{node.queryValue().currentValue:g}")


def stopname(text, seconds):
    deadline = time.time() + float(seconds)
    seen = set()
    while time.time() < deadline:
        for window in app():
            if window is not None and window.name == "停名表示器":
                for node in walk(window):
                    seen.add(node.name)
                    if node.name == text:
                        return
        time.sleep(0.2)
    sys.exit(f"the stop-name window never read {text!r}; it read {sorted(seen)}")


def events(seconds):
    from gi.repository import GLib

    def changed(event):
        try:
            if event.host_application.name == "N47":
                print(f"{event.source.getRoleName()}\t{event.source.name}", flush=True)
        except Exception:  # an object gone meanwhile
            pass

    pyatspi.Registry.registerEventListener(changed, "object:property-change:accessible-name")
    print("listening", flush=True)
    GLib.timeout_add(int(float(seconds) * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "ready":
        pyatspi.Registry.getDesktop(0)
    elif what == "board":
        board()
    elif what == "window":
        window(sys.argv[2])
    elif what == "events":
        events(sys.argv[2])
    elif what == "stopname":
        stopname(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
