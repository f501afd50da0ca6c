#!/usr/bin/env python3
# Start-up of N47 with a settings file against without one, in the same run,
# on a private Xvfb screen: the time from starting the process until both of
# its windows are mapped, seen as MapNotify events by one X client that stays
# connected. Runs alternate between the two cases.
#   bench_startup_settings [RUNS]
import ctypes
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BIN = os.path.dirname(os.path.abspath(__file__))
N47 = os.path.join(BIN, "N47")
SEED = "@N47_SETTINGS_SEED@"  # a settings file with a Japanese folder and cell settings
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


def need(tool):
    if shutil.which(tool) is None:
        print(f"skipped: {tool} is not installed (scripts/install-deps.sh installs it)")
        sys.exit(0)


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                             "-dpi", "96", "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    ready, _, _ = select.select([r], [], [], 10)
    number = os.read(r, 32).decode().strip() if ready else ""
    os.close(r)
    if not number:
        xvfb.kill()
        sys.exit("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number
    return xvfb


class MapWatch:
    """Top-level windows mapped on the screen, as the X server reports them."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        vp, ul = ctypes.c_void_p, ctypes.c_ulong
        self.x.XOpenDisplay.restype = vp
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ul
        self.x.XDefaultRootWindow.argtypes = [vp]
        self.x.XSelectInput.argtypes = [vp, ul, ctypes.c_long]
        self.x.XPending.argtypes = [vp]
        self.x.XConnectionNumber.argtypes = [vp]
        self.x.XNextEvent.argtypes = [vp, ctypes.c_void_p]
        self.x.XSync.argtypes = [vp, ctypes.c_int]
        self.dpy = self.x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("cannot open the X display")
        self.x.XSelectInput(self.dpy, self.x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XSync(self.dpy, 0)
        self.fd = self.x.XConnectionNumber(self.dpy)
        self.event = (ctypes.c_long * 24)()

    def drain(self):
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, self.event)

    def wait_maps(self, count, proc, limit=30):
        """Time of the `count`-th MapNotify of a normal (not override-redirect) window."""
        seen, start = 0, time.monotonic()
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, self.event)
                # XMapEvent: type, serial, send_event, display, event, window, override_redirect
                if ctypes.c_int.from_buffer(self.event).value == MAP_NOTIFY and self.event[6] & 0xFFFFFFFF == 0:
                    seen += 1
                    if seen == count:
                        return time.monotonic()
            if proc.poll() is not None:
                sys.exit("N47 ended during start-up")
            if time.monotonic() - start > limit:
                sys.exit("N47's windows did not appear")
            select.select([self.fd], [], [], 0.05)


def start_once(watch, folder, settings):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy")
    for scaling in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                    "QT_FONT_DPI"):
        env.pop(scaling, None)
    watch.drain()
    t0 = time.monotonic()
    proc = subprocess.Popen([N47, "--settings", settings], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return watch.wait_maps(2, proc) - t0
    finally:
        proc.kill()  # killed, not closed: neither case writes its file back
        proc.wait()


def main():
    for tool in ("Xvfb",):
        need(tool)
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    xvfb = start_xvfb()
    try:
        watch = MapWatch()
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "absent.in4")
            present = os.path.join(folder, "present.in4")
            with open(SEED, "rb") as src, open(present, "wb") as dst:
                dst.write(src.read())
            start_once(watch, folder, missing)  # warm the file cache of the libraries
            without, with_file = [], []
            for _ in range(runs):
                without.append(start_once(watch, folder, missing))
                with_file.append(start_once(watch, folder, present))
        a = statistics.median(without) * 1000
        b = statistics.median(with_file) * 1000
        print(f"start-up until both windows are mapped, median of {runs} alternating runs:")
        print(f"  without a settings file  {a:7.1f} ms")
        print(f"  with a settings file     {b:7.1f} ms   ({os.path.getsize(SEED)} bytes)")
        print(f"  difference               {b - a:+7.1f} ms   ratio {b / a:.3f}")
    finally:
        xvfb.kill()
        xvfb.wait()


main()
