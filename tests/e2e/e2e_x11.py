#!/usr/bin/env python3
"""Helpers of the end-to-end run: the route fixture, board screenshots read
cell by cell, and a polite close request to a window (no window manager).

  e2e_x11.py hy3 FILE                 write the five-stop route fixture
  e2e_x11.py cells X Y                lit map of the 126 cells of a board at X,Y
  e2e_x11.py masks X Y                fingerprint of the lit segments of each cell
  e2e_x11.py lamp X Y                 "lit" when every cell shows the same figures,
                                      lit in each of its four digit places
  e2e_x11.py labels X Y R G B         pixels of colour R,G,B inside the labels
  e2e_x11.py count X Y W H R G B TOL  pixels near colour R,G,B in a screen box
  e2e_x11.py close WINDOW             send WM_DELETE_WINDOW to WINDOW
  e2e_x11.py dock HEIGHT              keep a dock of HEIGHT pixels along the bottom
  e2e_x11.py places                   log where top-level windows are made, moved and
                                      mapped, until killed ("ready" first)
  e2e_x11.py jumps LOG WINDOW         the places WINDOW's top-level had from its map
                                      on, as logged, and the farthest from its last
  e2e_x11.py in4 show FILE            the panel and board records of a settings file
  e2e_x11.py in4 paint FILE BACK LABEL  set the cell background and the OFF label
                                      colour (0xBBGGRR) and every cell's zero fill
"""
import ctypes
import struct
import subprocess
import sys
import time
import zlib

STOPS = ["駅前", "市役所前", "中央病院", "北高校", "終点車庫"]
CELLS_PER_STOP = 10  # at stop s, tickets 1 … 10·s owe a fare, the others 0


def fare(stop, ticket):
    return 100 * stop + ticket if ticket <= CELLS_PER_STOP * stop else 0


def write_hy3(path):
    out = bytearray(struct.pack("<h", len(STOPS)))
    for s, name in enumerate(STOPS, start=1):
        raw = name.encode("cp932")
        out += struct.pack("<H", len(raw)) + raw + struct.pack("<h", s)
        out += struct.pack("<150h", *[fare(s, k) if k <= 126 else 0 for k in range(1, 151)])
    with open(path, "wb") as f:
        f.write(out)


# Board geometry in twips (15 to a pixel), as the board window lays it out.
CELL_TOPS = [570, 1140, 1695, 2250, 2820, 3360, 3930]
LABEL_TOPS = [345, 900, 1470, 2010, 2580, 3135, 3690]
LEFTS_ROW0 = [285, 1125, 1917, 2745, 3549, 4365, 5181, 6000, 6813, 7629, 8445, 9261,
              10077, 10893, 11709, 12525, 13341, 14160]
LEFTS = [285, 1125, 1920, 2745, 3555, 4365, 5175, 6000, 6810, 7635, 8445, 9255,
         10080, 10890, 11715, 12525, 13335, 14160]
BOARD_W, BOARD_H = 1018, 305
LIT = (248, 210, 114)


def px(twips):
    return int(twips / 15 + 0.5)


def cell_rect(k):
    r, c = divmod(k - 1, 18)
    left = (LEFTS_ROW0 if r == 0 else LEFTS)[c]
    return px(left), px(CELL_TOPS[r]), 52, 20


def label_rect(k):
    r, c = divmod(k - 1, 18)
    left = 315 if c == 0 else (LEFTS_ROW0 if r == 0 else LEFTS)[c]
    return px(left), px(LABEL_TOPS[r]), 52, 16


def grab(x, y, w=BOARD_W, h=BOARD_H):
    """A box of the root window as (width, height, RGB bytes)."""
    ppm = subprocess.run(
        ["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "ppm:-"],
        check=True, capture_output=True, timeout=20).stdout
    # P6 header: magic, width, height, maxval, each followed by white space.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    at += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("unexpected screenshot format")
    w, h = int(fields[1]), int(fields[2])
    return w, h, ppm[at:]


def count_colour(image, rect, rgb, tol):
    w, h, data = image
    x0, y0, rw, rh = rect
    n = 0
    for y in range(max(0, y0), min(h, y0 + rh)):
        row = data[(y * w + max(0, x0)) * 3:(y * w + min(w, x0 + rw)) * 3]
        for i in range(0, len(row), 3):
            if (abs(row[i] - rgb[0]) <= tol and abs(row[i + 1] - rgb[1]) <= tol
                    and abs(row[i + 2] - rgb[2]) <= tol):
                n += 1
    return n


def cells(x, y):
    image = grab(x, y)
    # A lit figure paints dozens of pixels; a few stray ones do not count.
    return "".join("1" if count_colour(image, cell_rect(k), LIT, 8) >= 12 else "0"
                   for k in range(1, 127))


def lit_mask(image, rect, tol=8):
    w, h, data = image
    x0, y0, rw, rh = rect
    bits = []
    for y in range(y0, y0 + rh):
        row = data[(y * w + x0) * 3:(y * w + x0 + rw) * 3]
        bits.append("".join("1" if abs(row[i] - LIT[0]) <= tol and abs(row[i + 1] - LIT[1]) <= tol
                            and abs(row[i + 2] - LIT[2]) <= tol else "0"
                            for i in range(0, len(row), 3)))
    return "".join(bits)


def masks(x, y):
    """One short fingerprint per cell: equal figures give equal fingerprints."""
    image = grab(x, y)
    return " ".join(f"{zlib.crc32(lit_mask(image, cell_rect(k)).encode()):08x}"
                    for k in range(1, 127))


def lamp(x, y):
    image = grab(x, y)
    first = None
    for k in range(1, 127):
        cx, cy, cw, ch = cell_rect(k)
        mask = lit_mask(image, (cx, cy, cw, ch))
        if first is None:
            first = mask
        elif mask != first:
            return f"cell {k} differs from cell 1"
        for place in range(4):
            part = (cx + place * cw // 4, cy, cw // 4, ch)
            if count_colour(image, part, LIT, 8) < 12:
                return f"cell {k} has digit place {place + 1} dark"
    return "lit"


def labels(x, y, rgb):
    image = grab(x, y)
    return sum(count_colour(image, label_rect(k), rgb, 0) for k in range(1, 127))


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def open_display():
    """Xlib and a connection to the screen, with the calls every helper here makes."""
    x11 = ctypes.CDLL("libX11.so.6")
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    x11.XOpenDisplay.restype = vp
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ul
    x11.XDefaultRootWindow.argtypes = [vp]
    x11.XInternAtom.restype = ul
    x11.XInternAtom.argtypes = [vp, ctypes.c_char_p, ctypes.c_int]
    x11.XSync.argtypes = [vp, ctypes.c_int]
    x11.XFlush.argtypes = [vp]
    x11.XCloseDisplay.argtypes = [vp]
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        sys.exit("cannot open display")
    return x11, dpy


def close_window(window):
    """What a window manager does when the user clicks a close box."""
    x11, dpy = open_display()
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    ev = XEvent()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = window
    ev.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    ev.xclient.data[1] = 0  # CurrentTime
    if not x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev)):
        sys.exit("XSendEvent failed")
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def dock(height):
    """A taskbar-like dock along the bottom edge, `height` pixels high, kept
    until the process is killed (the window manager reserves its strip)."""
    x11, dpy = open_display()
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    x11.XDefaultScreen.argtypes = [vp]
    x11.XDisplayWidth.argtypes = [vp, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [vp, ctypes.c_int]
    x11.XCreateSimpleWindow.restype = ul
    x11.XCreateSimpleWindow.argtypes = [vp, ul, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ul, ul]
    x11.XChangeProperty.argtypes = [vp, ul, ul, ul, ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x11.XMapWindow.argtypes = [vp, ul]
    scr = x11.XDefaultScreen(dpy)
    w, h = x11.XDisplayWidth(dpy, scr), x11.XDisplayHeight(dpy, scr)
    win = x11.XCreateSimpleWindow(dpy, x11.XDefaultRootWindow(dpy), 0, h - height, w, height, 0, 0, 0x303030)
    atom = lambda name: x11.XInternAtom(dpy, name, 0)
    cardinal, xa_atom = atom(b"CARDINAL"), atom(b"ATOM")
    kind = (ctypes.c_long * 1)(atom(b"_NET_WM_WINDOW_TYPE_DOCK"))
    x11.XChangeProperty(dpy, win, atom(b"_NET_WM_WINDOW_TYPE"), xa_atom, 32, 0, kind, 1)
    strut = (ctypes.c_long * 12)(0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, w - 1)
    x11.XChangeProperty(dpy, win, atom(b"_NET_WM_STRUT_PARTIAL"), cardinal, 32, 0, strut, 12)
    x11.XChangeProperty(dpy, win, atom(b"_NET_WM_STRUT"), cardinal, 32, 0, strut, 4)
    # WM_NORMAL_HINTS: the place is the program's own (US/P position and size).
    hints = (ctypes.c_long * 18)(1 | 2 | 4 | 8, 0, h - height, w, height)
    x11.XChangeProperty(dpy, win, atom(b"WM_NORMAL_HINTS"), atom(b"WM_SIZE_HINTS"), 32, 0, hints, 18)
    x11.XMapWindow(dpy, win)
    x11.XSync(dpy, 0)
    print("dock", flush=True)
    while True:
        time.sleep(3600)


def places():
    """Every create, move and map of a top-level window (a root child: the
    window manager's frame, or the window itself without one), one per line."""
    x11, dpy = open_display()
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XSelectInput(dpy, x11.XDefaultRootWindow(dpy), 1 << 19)  # SubstructureNotifyMask
    x11.XSync(dpy, 0)
    print("ready", flush=True)
    event = (ctypes.c_long * 24)()
    while True:
        x11.XNextEvent(dpy, event)
        raw = bytes(event)
        kind, window = struct.unpack_from("i", raw, 0)[0], struct.unpack_from("L", raw, 40)[0]
        if kind in (16, 22):  # CreateNotify, ConfigureNotify
            x, y, w, h = struct.unpack_from("iiii", raw, 48)
            print("create" if kind == 16 else "move", window, x, y, w, h, flush=True)
        elif kind == 19:  # MapNotify
            print("map", window, flush=True)
        elif kind == 21:  # ReparentNotify: moved into another window, or back to the root
            print("reparent", window, struct.unpack_from("L", raw, 48)[0], *struct.unpack_from("ii", raw, 56),
                  flush=True)


def top_level(window):
    """The root child that holds `window` (itself without a window manager)."""
    x11, dpy = open_display()
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    x11.XQueryTree.argtypes = [vp, ul, vp, vp, vp, vp]
    x11.XFree.argtypes = [vp]
    while True:
        root, parent, children, count = ul(), ul(), ctypes.c_void_p(), ctypes.c_uint()
        if not x11.XQueryTree(dpy, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                              ctypes.byref(count)):
            sys.exit("no window %d" % window)
        if children:
            x11.XFree(children)
        if parent.value == root.value:
            return window
        window = parent.value


def jumps(log, window):
    """The places and sizes the top-level window holding `window` had, as
    logged, from its map on (since it was made); how far the farthest place
    lies from the last one, and how far the size ever was from the last."""
    top = top_level(window)
    at, seen, mapped = None, [], False
    for line in open(log):
        f = line.split()
        if len(f) < 2 or int(f[1]) != top:
            continue
        if f[0] == "create":  # a window of an earlier program may have had the same id
            at, seen, mapped = None, [], False
        if f[0] in ("create", "move"):
            at = tuple(int(v) for v in f[2:6])
            if mapped and at != seen[-1]:
                seen.append(at)
        elif f[0] == "map" and not mapped and at is not None:
            mapped = True
            seen.append(at)
    if not seen:
        sys.exit("window %d: no map logged" % top)
    last = seen[-1]
    far = max(max(abs(p[0] - last[0]), abs(p[1] - last[1])) for p in seen)
    resized = max(max(abs(p[2] - last[2]), abs(p[3] - last[3])) for p in seen)
    print(far, resized, " ".join("%d,%d/%dx%d" % p for p in seen))


# Settings file: the fields of blocks A to C up to the cell colours (T a
# text, 2 or 4 an integer of that size); blocks G to K lie at fixed distances
# from the end.
IN4_HEAD = ["T", "T", 2, 4, 4, 4, 2, 2] + [2] * 8 + ["T", "T", "T"]


def in4_offsets(data):
    at, offsets = 0, []
    for kind in IN4_HEAD:
        offsets.append(at)
        at += 2 + struct.unpack_from("<H", data, at)[0] if kind == "T" else kind
    return offsets, at  # at: start of block C


def in4_show(path):
    data = open(path, "rb").read()
    g = struct.unpack_from("<hiihhii", data, len(data) - 856)
    h = struct.unpack_from("<ii", data, len(data) - 834)
    fill = sorted({struct.unpack_from("<h", data, len(data) - 756 + 6 * k + 4)[0] for k in range(126)})
    offsets, c = in4_offsets(data)
    print("input=%d speed=%d wait=%d late=%d preview=%d panel=%d,%d board=%d,%d"
          % (g + h), "fill=" + ",".join(map(str, fill)),
          "back=%06x label=%06x" % (struct.unpack_from("<i", data, c)[0],
                                   struct.unpack_from("<i", data, offsets[3])[0]))


def in4_paint(path, back, label):
    data = bytearray(open(path, "rb").read())
    offsets, c = in4_offsets(data)
    struct.pack_into("<i", data, c, back)
    struct.pack_into("<i", data, offsets[3], label)
    for k in range(126):  # zero fill over three places
        struct.pack_into("<h", data, len(data) - 756 + 6 * k + 4, 3)
    open(path, "wb").write(data)


def main(argv):
    cmd = argv[1] if len(argv) > 1 else ""
    if cmd == "hy3" and len(argv) == 3:
        write_hy3(argv[2])
    elif cmd == "cells" and len(argv) == 4:
        print(cells(int(argv[2]), int(argv[3])))
    elif cmd == "masks" and len(argv) == 4:
        print(masks(int(argv[2]), int(argv[3])))
    elif cmd == "lamp" and len(argv) == 4:
        print(lamp(int(argv[2]), int(argv[3])))
    elif cmd == "labels" and len(argv) == 7:
        print(labels(int(argv[2]), int(argv[3]), tuple(int(v) for v in argv[4:7])))
    elif cmd == "count" and len(argv) == 10:
        x, y, w, h, r, g, b, tol = (int(v) for v in argv[2:10])
        print(count_colour(grab(x, y, w, h), (0, 0, w, h), (r, g, b), tol))
    elif cmd == "in4" and len(argv) == 4 and argv[2] == "show":
        in4_show(argv[3])
    elif cmd == "in4" and len(argv) == 6 and argv[2] == "paint":
        in4_paint(argv[3], int(argv[4], 0), int(argv[5], 0))
    elif cmd == "dock" and len(argv) == 3:
        dock(int(argv[2]))
    elif cmd == "places" and len(argv) == 2:
        places()
    elif cmd == "jumps" and len(argv) == 4:
        jumps(argv[2], int(argv[3], 0))
    elif cmd == "close" and len(argv) == 3:
        close_window(int(argv[2], 0))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
