#!/usr/bin/env python3
"""Screens and the full-screen board, for run_e2e_kiosk.sh.
  kiosk_probe.py monitors WxH+X+Y ...   splits the X screen into these monitors (RandR)
  kiosk_probe.py fills X Y W H          the board fills this monitor with its aspect kept,
                                        on black, every cell sharp; prints its box
"""
import ctypes
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_x11  # noqa: E402


class Monitor(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int), ("mwidth", ctypes.c_int),
                ("mheight", ctypes.c_int), ("outputs", ctypes.c_void_p)]


def monitors(specs):
    x11 = ctypes.CDLL("libX11.so.6")
    xr = ctypes.CDLL("libXrandr.so.2")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Monitor)]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    root = x11.XDefaultRootWindow(display)
    for i, spec in enumerate(specs):
        size, x, y = spec.split("+")
        w, h = (int(v) for v in size.split("x"))
        m = Monitor(x11.XInternAtom(display, f"N47-{i}".encode(), 0), int(i == 0), 0, 0, int(x), int(y),
                    w, h, w * 254 // 960, h * 254 // 960, None)
        xr.XRRSetMonitor(display, root, ctypes.byref(m))
    x11.XSync(display, 0)


def fills(x, y, w, h):
    width, height, rgb = e2e_x11.grab(x, y, w, h)
    at = lambda px, py: rgb[(py * width + px) * 3:(py * width + px) * 3 + 3]
    black = b"\0\0\0"
    rows = [r for r in range(height) if any(at(c, r) != black for c in range(0, width, 7))]
    cols = [c for c in range(width) if any(at(c, r) != black for r in range(0, height, 7))]
    if not rows or not cols:
        sys.exit("nothing but black on the screen")
    bx, by, bw, bh = cols[0], rows[0], cols[-1] - cols[0] + 1, rows[-1] - rows[0] + 1
    print(f"board {bw}x{bh} at {bx},{by} on the {w}x{h} screen")
    zoom = min(w / 1018, h / 305)
    want_w, want_h = int(1018 * zoom + 0.5), int(305 * zoom + 0.5)
    if abs(bw - want_w) > 2 or abs(bh - want_h) > 2:
        sys.exit(f"the board is {bw}x{bh}, not {want_w}x{want_h} (aspect kept, filling the screen)")
    if abs(bx - (w - bw) // 2) > 2 or abs(by - (h - bh) // 2) > 2:
        sys.exit("the board is not in the middle of the screen")
    # Sharp: each cell drawn at its size shows its own few colours only; a
    # stretched picture blends them at every edge.
    for k in range(1, 127):
        cx, cy, cw, ch = (int(v * zoom + 0.5) for v in e2e_x11.cell_rect(k))
        seen = {at(bx + cx + i, by + cy + j) for j in range(ch) for i in range(cw)}
        if len(seen) > 3:
            sys.exit(f"cell {k} shows {len(seen)} colours: stretched, not drawn at its size")


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "monitors":
        monitors(sys.argv[2:])
    elif len(sys.argv) == 6 and sys.argv[1] == "fills":
        fills(*(int(v) for v in sys.argv[2:6]))
    else:
        sys.exit(__doc__)
