#!/usr/bin/env python3
# The import window measured from outside, on a private Xvfb screen: keys
# typed into its filter box while it reads a feed of about 100 MB, each timed
# from the key to the first damage of the box on the screen; the baseline is
# the same keys into the same window with no reading under way, in the same
# run. Rounds alternate: a reading started with Return in the feed box, then
# keys; keys alone.
#   bench_import_keys [ROUNDS]   (default 4 of each)
import importlib.machinery
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
BIN = os.path.dirname(os.path.abspath(__file__))
# The X connection, the screen and the programs' environment of bench_startup.
startup = importlib.machinery.SourceFileLoader("bench_startup", os.path.join(BIN, "bench_startup")).load_module()
IMPORTER = os.path.join(BIN, "route_importer")
WRITER = os.path.join(BIN, "bench_import_window")
KEY_GAP = 0.03  # seconds between keys
KEYS_PER_ROUND = 40  # more than a reading lasts here; those after its end are left out


def twips(t):
    return (t * 2 + 15) // 30


def box_centre(origin, left, top, width, height):
    """A control of the bar at (4, 4) in the window, placed in twips."""
    return origin[0] + 4 + twips(left + width // 2), origin[1] + 4 + twips(top + height // 2)


def box_rect(left, top, width, height):
    return 4 + twips(left), 4 + twips(top), twips(width), twips(height)


def damages(x11, timeout):
    """Damage rectangles of watched windows that arrive within `timeout`: (x, y, w, h, arrival)."""
    out = []
    deadline = time.monotonic() + timeout
    while True:
        while x11.x.XPending(x11.dpy):
            x11.x.XNextEvent(x11.dpy, x11.event)
            now = time.monotonic()
            raw = bytes(x11.event)
            if struct.unpack_from("i", raw, 0)[0] == x11.damage_event:
                x, y, w, h = struct.unpack_from("hhHH", raw, 64)
                out.append((x, y, w, h, now))
        if out or time.monotonic() >= deadline:
            return out
        startup.select.select([x11.fd], [], [], max(0.0, deadline - time.monotonic()))


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def inside(a, b):
    """Rectangle a within b: the box's own repaint, not a wider one that takes it in."""
    return b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]


def keys_into(x11, box, count, progress):
    """Types `count` letters: for each, when it was sent and the milliseconds
    to the first damage of `box`; and the last damage of the `progress` bar."""
    codes = [x11.key(k) for k in (b"x", b"BackSpace")]
    out = []
    last_progress = 0.0
    for i in range(count):
        x11.drain()
        t0 = time.monotonic()
        x11.press(codes[i % 2], False)
        x11.x.XFlush(x11.dpy)
        seen = None
        deadline = t0 + 2
        while seen is None and time.monotonic() < deadline:
            for x, y, w, h, now in damages(x11, deadline - time.monotonic()):
                if overlaps((x, y, w, h), progress):
                    last_progress = now
                if seen is None and inside((x, y, w, h), box):
                    seen = now
        out.append((t0, (seen - t0) * 1000 if seen else 2000.0))
        time.sleep(KEY_GAP)
    # The bar still moving after a key: the key came while the worker read.
    for x, y, w, h, now in damages(x11, 0.3):
        if overlaps((x, y, w, h), progress):
            last_progress = now
    return out, last_progress


def main():
    for tool in ("Xvfb",):
        startup.need(tool)
    if not os.path.exists(IMPORTER):
        print("skipped: route_importer is built with the tests")
        return
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 4
    folder = tempfile.mkdtemp(prefix="n47-bench-import-")
    feed = os.path.join(folder, "large.zip")
    subprocess.run([WRITER, "--write-feed", feed], check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    xvfb = startup.start_xvfb()
    try:
        x11 = startup.X11()
        proc = subprocess.Popen([IMPORTER, "--fare-folder", folder], cwd=folder, env=startup.environment(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        windows, _ = startup.wait_maps(x11, proc, 1)
        window = windows[0]
        x11.watch(window)
        time.sleep(1.0)
        origin = x11.geometry(window)[:2]
        feed_box = (1200, 60, 5400, 330)
        filter_box = (1200, 480, 2400, 330)
        progress_box = (10260, 60, 2160, 330)
        subprocess.run(["xdotool", "mousemove", *map(str, box_centre(origin, *feed_box)), "click", "1"], check=True)
        subprocess.run(["xdotool", "type", feed], check=True)
        reading, idle = [], []
        for r in range(2 * rounds):
            read = r % 2 == 0
            x11.click(*box_centre(origin, *feed_box))
            if read:
                x11.press(x11.key(b"Return"), False)
                x11.x.XFlush(x11.dpy)
            x11.click(*box_centre(origin, *filter_box))
            keys, last_progress = keys_into(x11, box_rect(*filter_box), KEYS_PER_ROUND, box_rect(*progress_box))
            if read:
                reading.extend(ms for t0, ms in keys if t0 < last_progress)
            else:
                idle.extend(ms for _, ms in keys)
            time.sleep(2.0)  # the reading ends (about a second here) before the next round
        proc.kill()
        proc.wait()
    finally:
        xvfb.kill()
        xvfb.wait()
        subprocess.run(["rm", "-rf", folder])

    def show(name, values):
        values = sorted(values)
        p95 = values[int(len(values) * 0.95) - 1]
        print(f"{name}: {len(values)} keys, median {statistics.median(values):.1f} ms, "
              f"95th percentile {p95:.1f} ms, longest {values[-1]:.1f} ms")

    print("a key into the filter box to its repaint on the screen (Xvfb):")
    show("  while the window reads the feed", reading)
    show("  the same window idle (baseline)", idle)
    longest = max(reading)
    print(f"  longest while reading {longest:.1f} ms, {longest / max(idle):.2f} times the longest idle; "
          f"goal 50 ms: {'met' if longest <= 50 else 'NOT MET'}")


if __name__ == "__main__":
    main()
