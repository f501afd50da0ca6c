#!/usr/bin/env python3
# Start-up of N47 against a minimal Qt Widgets program, measured in the same
# run on a private Xvfb screen: time until the windows are mapped, resident
# memory after start-up, and the time from a "データ送り" click to the board's
# repaint (first and last damage of the board window after the click).
#   bench_startup [RUNS]
import ctypes
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, "@N47_E2E_DIR@")
import e2e_x11  # noqa: E402

BIN = os.path.dirname(os.path.abspath(__file__))
N47 = os.path.join(BIN, "N47")
MINIMAL = os.path.join(BIN, "n47_minimal_qt")
N47_WINDOWS = "^(集中操作盤|ルミナ - 型番:N47)$"


def need(tool):
    if shutil.which(tool) is None:
        print(f"skipped: {tool} is not installed (scripts/install-deps.sh installs it)")
        sys.exit(0)


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                             "-dpi", "96", "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    ready, _, _ = select.select([r], [], [], 10)
    number = os.read(r, 32).decode().strip() if ready else ""
    os.close(r)
    if not number:
        xvfb.kill()
        sys.exit("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number
    return xvfb


def visible(pattern):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                         capture_output=True, text=True).stdout
    return out.split()


# N47 links the sound stack, which pulls in some forty more shared libraries;
# the minimal program with them preloaded shows what loading them costs.
SOUND_LIBS = "libsndfile.so.1 libfluidsynth.so.3 libSDL2-2.0.so.0"


def launch(exe, folder, preload=None):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy")
    for scaling in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                    "QT_FONT_DPI"):
        env.pop(scaling, None)
    if preload:
        env["LD_PRELOAD"] = preload
    return subprocess.Popen([exe], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def start_once(exe, pattern, windows, folder, preload=None):
    """Seconds until `windows` matching top-level windows are viewable, and
    the resident memory a moment later."""
    t0 = time.monotonic()
    proc = launch(exe, folder, preload)
    try:
        while len(visible(pattern)) < windows:
            if proc.poll() is not None:
                sys.exit(f"{exe} ended during start-up")
            if time.monotonic() - t0 > 30:
                sys.exit(f"{exe}: windows did not appear")
            time.sleep(0.002)
        elapsed = time.monotonic() - t0
        time.sleep(0.5)
        return elapsed, rss_kib(proc.pid)
    finally:
        proc.kill()
        proc.wait()


class X11:
    """Damage events of one window, and pointer clicks through XTest."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.dmg = ctypes.CDLL("libXdamage.so.1")
        self.tst = ctypes.CDLL("libXtst.so.6")
        vp, ul = ctypes.c_void_p, ctypes.c_ulong
        self.x.XOpenDisplay.restype = vp
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in ("XFlush", "XPending", "XConnectionNumber", "XCloseDisplay"):
            getattr(self.x, f).argtypes = [vp]
        self.x.XNextEvent.argtypes = [vp, ctypes.c_void_p]
        self.x.XSync.argtypes = [vp, ctypes.c_int]
        self.dmg.XDamageQueryExtension.argtypes = [vp, ctypes.POINTER(ctypes.c_int),
                                                   ctypes.POINTER(ctypes.c_int)]
        self.dmg.XDamageCreate.restype = ul
        self.dmg.XDamageCreate.argtypes = [vp, ul, ctypes.c_int]
        self.tst.XTestFakeMotionEvent.argtypes = [vp, ctypes.c_int, ctypes.c_int, ctypes.c_int, ul]
        self.tst.XTestFakeButtonEvent.argtypes = [vp, ctypes.c_uint, ctypes.c_int, ul]
        self.dpy = self.x.XOpenDisplay(None)
        base, err = ctypes.c_int(), ctypes.c_int()
        if not self.dpy or not self.dmg.XDamageQueryExtension(self.dpy, ctypes.byref(base),
                                                              ctypes.byref(err)):
            sys.exit("no X display with the DAMAGE extension")
        self.damage_event = base.value  # XDamageNotify is event 0 of the extension
        self.fd = self.x.XConnectionNumber(self.dpy)
        self.event = (ctypes.c_long * 24)()

    def watch(self, window):
        self.dmg.XDamageCreate(self.dpy, window, 0)  # raw rectangles: every draw reports
        self.x.XSync(self.dpy, 0)

    def damage_times(self, quiet, limit):
        """Times of the damage events that arrive until `quiet` seconds pass
        without one (or `limit` seconds in all)."""
        times, start = [], time.monotonic()
        last = start
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, self.event)
                if ctypes.c_int.from_buffer(self.event).value == self.damage_event:
                    last = time.monotonic()
                    times.append(last)
            now = time.monotonic()
            if now - last > quiet or now - start > limit:
                return times
            select.select([self.fd], [], [], 0.001)

    def click(self, x, y):
        """Presses and releases the left button at x, y; the time of the release."""
        self.tst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.x.XFlush(self.dpy)
        time.sleep(0.03)
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XFlush(self.dpy)
        return time.monotonic()


def twips(t):
    return (t * 2 + 15) // 30


def step_repaint(folder, steps):
    """Milliseconds from the release of a step click to the first and to the
    last repaint of the board, for `steps` steps back and forth on a route."""
    e2e_x11.write_hy3(os.path.join(folder, "12.hy3"))
    proc = launch(os.path.join(folder, "N47"), folder)
    try:
        t0 = time.monotonic()
        while len(visible(N47_WINDOWS)) < 2:
            if proc.poll() is not None or time.monotonic() - t0 > 30:
                sys.exit("N47 did not start")
            time.sleep(0.01)
        board = int(visible("^ルミナ - 型番:N47$")[0])
        panel = int(visible("^集中操作盤$")[0])
        geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(panel)],
                             capture_output=True, text=True).stdout
        g = dict(line.split("=", 1) for line in geo.split())
        px, py = int(g["X"]), int(g["Y"])

        def at(left, top, w, h):  # centre of a panel control's twip box
            return px + twips(left + w // 2), py + twips(top + h // 2)

        def xclick(pos, repeat=1):
            subprocess.run(["xdotool", "mousemove", str(pos[0]), str(pos[1]),
                            "click", "--repeat", str(repeat), "--delay", "120", "1"], check=True)

        xclick(at(1030, 2040, 10, 10), 2)  # keypad frame in front
        key_1, key_2 = (360, 1335, 450, 390), (840, 1335, 450, 390)
        route_key, section_key = (840, 1755, 450, 390), (1320, 1755, 450, 390)
        for box in (route_key, key_1, key_2, section_key, key_1):
            xclick(at(*box))
        xclick(at(360, 2190, 1380, 315))  # リセット
        want = "1" * 10 + "0" * 116
        deadline = time.monotonic() + 15
        while e2e_x11.cells(0, 0) != want:
            if time.monotonic() > deadline:
                sys.exit("route did not load; is the program complete?")
            time.sleep(0.1)

        x11 = X11()
        x11.watch(board)
        forward, back = at(2730, 495, 690, 750), at(2070, 495, 645, 750)
        first, last = [], []
        for i in range(steps):
            x11.damage_times(0.15, 2)  # let earlier drawing settle
            going = forward if (i // 4) % 2 == 0 else back
            released = x11.click(*going)
            seen = x11.damage_times(0.25, 3)
            if not seen:
                sys.exit(f"no repaint of the board after step {i + 1}")
            first.append((seen[0] - released) * 1000)
            last.append((seen[-1] - released) * 1000)
        return first, last
    finally:
        proc.kill()
        proc.wait()


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    for tool in ("Xvfb", "xdotool", "import"):
        need(tool)
    for exe in (N47, MINIMAL):
        if not os.access(exe, os.X_OK):
            sys.exit(f"missing {exe}; build first")
    xvfb = start_xvfb()
    folder = tempfile.mkdtemp(prefix="n47-bench-")
    try:
        # A copy of N47 per run keeps the settings file it writes out of the build.
        shutil.copy(N47, os.path.join(folder, "N47"))
        start_once(MINIMAL, "^minimal$", 1, folder)  # warm the caches once for both
        start_once(os.path.join(folder, "N47"), N47_WINDOWS, 2, folder)
        minimal_t, minimal_rss, n47_t, n47_rss, libs_t, libs_rss = [], [], [], [], [], []
        for _ in range(runs):
            t, r = start_once(MINIMAL, "^minimal$", 1, folder)
            minimal_t.append(t)
            minimal_rss.append(r)
            t, r = start_once(MINIMAL, "^minimal$", 1, folder, SOUND_LIBS)
            libs_t.append(t)
            libs_rss.append(r)
            t, r = start_once(os.path.join(folder, "N47"), N47_WINDOWS, 2, folder)
            n47_t.append(t)
            n47_rss.append(r)
        mt, nt = statistics.median(minimal_t) * 1000, statistics.median(n47_t) * 1000
        lt = statistics.median(libs_t) * 1000
        mr, nr = statistics.median(minimal_rss) / 1024, statistics.median(n47_rss) / 1024
        lr = statistics.median(libs_rss) / 1024
        def spread(ts):
            return f"({min(ts) * 1000:.0f} … {max(ts) * 1000:.0f})"

        print(f"start-up until windows mapped, median of {runs} (min … max):")
        print(f"  minimal Qt program              {mt:8.1f} ms {spread(minimal_t)}")
        print(f"  N47 (both windows)              {nt:8.1f} ms {spread(n47_t)}"
              f"   ratio {nt / mt:.2f} (goal <= 1.50)")
        print(f"  minimal + N47's sound libraries {lt:8.1f} ms {spread(libs_t)}"
              f"   ratio {lt / mt:.2f}")
        print("resident memory after start-up, median:")
        print(f"  minimal Qt program              {mr:8.1f} MiB")
        print(f"  N47                             {nr:8.1f} MiB   ratio {nr / mr:.2f}")
        print(f"  minimal + N47's sound libraries {lr:8.1f} MiB   ratio {lr / mr:.2f}")
        first, last = step_repaint(folder, 16)
        print(f"'データ送り'/'データ戻し' click to board repaint, {len(first)} steps:")
        print(f"  first repaint  median {statistics.median(first):6.2f} ms   max {max(first):6.2f} ms")
        print(f"  last repaint   median {statistics.median(last):6.2f} ms   max {max(last):6.2f} ms"
              f"   (goal < 16.7 ms)")
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
