#!/usr/bin/env python3
# What a user waits for on the real N47, measured from outside on a private
# Xvfb screen against a bare two-window Qt program (n47_minimal_qt) in the
# same run:
#   - start-up until both windows are mapped (map notifications on the root
#     window, read by one X client that stays connected), interleaved pairs,
#     with the CPU time the process used until then and its resident memory;
#   - start-up until both windows are drawn and the screen is still (each
#     window watched for damage from its map), interleaved pairs;
#   - a step key ("データ送り", Right) to the board's last damage event, from
#     the key's server time, on a 301-stop route where every cell changes,
#     and its CPU time; the baseline repaints the same 126 cell boxes;
#   - 100 steps sent at once: the last key to the board's last damage;
#   - the same steps with the ticket preview on (a sample plug-in, the
#     fold-out open): the key to the last damage of the board or the panel
#     that shows the ticket;
#   - for comparison, the bare program showing one label of Japanese text in
#     each window in N47's faces (n47_minimal_qt --text): what showing such
#     text alone costs at start, in time and memory;
#   - start-up again with as many font faces as a desktop has: the toolkit
#     lists every installed face before a program's first text, and a build
#     machine has far fewer than a user's desktop;
#   - start-up again under the openbox window manager, which frames and
#     places the windows: mapped, then drawn and still;
#   - the figures of the earlier method (a new xdotool process per poll, a
#     click to the repaint), kept for comparison.
#   - the options dialog from the click on "設定..." to drawn and still, the
#     first open and later ones, against a bare dialog of the same controls
#     (n47_bare_dialog);
#   bench_startup [PAIRS [startup|steps|options]]   (at least 15 pairs; every part by default)
#   N47_BENCH_ZOOM=PERCENT bench_startup ...  N47's board at that zoom (kept in its
#   N47.conf, in a configuration folder of the run's own), on a larger screen; the
#   baseline's board and boxes grow as much; the ticket preview part is left out
import ctypes
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, "@N47_E2E_DIR@")
import e2e_x11  # noqa: E402

BIN = os.path.dirname(os.path.abspath(__file__))
# N47_BENCH_PROGRAM names another build of N47 to measure (an earlier one, say).
N47 = os.environ.get("N47_BENCH_PROGRAM") or os.path.join(BIN, "N47")
MINIMAL = os.path.join(BIN, "n47_minimal_qt")
# The anchor of the options dialog's open: a bare dialog of the same controls.
BARE_DIALOG = os.path.join(BIN, "n47_bare_dialog")
# Writes a settings file with the ticket preview on (built with the tests).
TICKET_SETTINGS = os.path.join(BIN, "n47_ticket_settings")
TICKET_PLUGIN = os.path.join("@N47_SAMPLE_DIR@", "barcode.4SP")
BOARD_SIZE = (1018, 305)
ZOOM = int(os.environ.get("N47_BENCH_ZOOM") or 100)
# The zoomed board, rounded as N47 rounds it.
ZOOMED_SIZE = (int(1018 * ZOOM / 100 + 0.5), int(305 * ZOOM / 100 + 0.5))
SCREEN = "1280x1024x24" if ZOOM <= 100 else "3200x2048x24"

# Event numbers of the core protocol.
CREATE_NOTIFY, MAP_NOTIFY, PROPERTY_NOTIFY = 16, 19, 28


def need(tool):
    if shutil.which(tool) is None:
        print(f"skipped: {tool} is not installed (scripts/install-deps.sh installs it)")
        sys.exit(0)


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN,
                             "-dpi", "96", "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(w)
    ready, _, _ = select.select([r], [], [], 10)
    number = os.read(r, 32).decode().strip() if ready else ""
    os.close(r)
    if not number:
        xvfb.kill()
        sys.exit("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number
    return xvfb


def environment():
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy")
    for scaling in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                    "QT_FONT_DPI"):
        env.pop(scaling, None)
    return env


class Program:
    """How to start one side: N47 with its own settings file and fare folder,
    or the minimal program (with its own arguments)."""

    def __init__(self, name, exe, folder, args=(), env=None):
        self.name, self.exe, self.folder, self.args = name, exe, folder, list(args)
        self.env = env or {}

    def argv(self):
        if self.exe in (MINIMAL, BARE_DIALOG):
            return [self.exe] + self.args
        return [self.exe, "--settings", os.path.join(self.folder, "n47.in4"),
                "--fare-folder", self.folder]

    def launch(self):
        return subprocess.Popen(self.argv(), cwd=self.folder, env=dict(environment(), **self.env),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def with_env(self, env):
        return Program(self.name, self.exe, self.folder, self.args, env)


class X11:
    """One connection for the whole run: map notifications of top-level
    windows, damage of a window, XTest keys and server timestamps."""

    def __init__(self):
        x = self.x = ctypes.CDLL("libX11.so.6")
        self.dmg = ctypes.CDLL("libXdamage.so.1")
        self.tst = ctypes.CDLL("libXtst.so.6")
        vp, ul, ui, ci = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_int
        x.XOpenDisplay.restype = vp
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in ("XFlush", "XPending", "XConnectionNumber"):
            getattr(x, f).argtypes = [vp]
        x.XDefaultRootWindow.restype = ul
        x.XDefaultRootWindow.argtypes = [vp]
        x.XNextEvent.argtypes = [vp, vp]
        x.XSync.argtypes = [vp, ci]
        x.XSelectInput.argtypes = [vp, ul, ctypes.c_long]
        x.XCreateSimpleWindow.restype = ul
        x.XCreateSimpleWindow.argtypes = [vp, ul, ci, ci, ui, ui, ui, ul, ul]
        x.XInternAtom.restype = ul
        x.XInternAtom.argtypes = [vp, ctypes.c_char_p, ci]
        x.XChangeProperty.argtypes = [vp, ul, ul, ul, ci, ci, ctypes.c_char_p, ci]
        x.XStringToKeysym.restype = ul
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [vp, ul]
        x.XSetInputFocus.argtypes = [vp, ul, ci, ul]
        x.XGetGeometry.argtypes = [vp, ul] + [ctypes.c_void_p] * 7
        x.XGetWindowProperty.argtypes = [vp, ul, ul, ctypes.c_long, ctypes.c_long, ci, ul] + [vp] * 5
        x.XFree.argtypes = [vp]
        self.dmg.XDamageQueryExtension.argtypes = [vp, ctypes.POINTER(ci), ctypes.POINTER(ci)]
        self.dmg.XDamageCreate.restype = ul
        self.dmg.XDamageCreate.argtypes = [vp, ul, ci]
        self.tst.XTestFakeKeyEvent.argtypes = [vp, ui, ci, ul]
        self.tst.XTestFakeMotionEvent.argtypes = [vp, ci, ci, ci, ul]
        self.tst.XTestFakeButtonEvent.argtypes = [vp, ui, ci, ul]
        # Requests on windows of a program that has just ended fail; that is
        # no reason to end the benchmark (Xlib's own handler exits).
        self.on_error = ctypes.CFUNCTYPE(ci, vp, vp)(lambda d, e: 0)
        x.XSetErrorHandler(self.on_error)
        for _ in range(50):  # a screen that has just started may refuse a moment
            self.dpy = x.XOpenDisplay(None)
            if self.dpy:
                break
            time.sleep(0.1)
        base, err = ctypes.c_int(), ctypes.c_int()
        if not self.dpy or not self.dmg.XDamageQueryExtension(self.dpy, ctypes.byref(base),
                                                              ctypes.byref(err)):
            sys.exit(f"no X display {os.environ.get('DISPLAY')} with the DAMAGE extension")
        self.damage_event = base.value  # XDamageNotify is event 0 of the extension
        self.fd = x.XConnectionNumber(self.dpy)
        self.root = x.XDefaultRootWindow(self.dpy)
        x.XSelectInput(self.dpy, self.root, 1 << 19)  # SubstructureNotifyMask
        # An unmapped window of our own: changing its property returns the
        # server's time at that point of the request stream.
        self.clock = x.XCreateSimpleWindow(self.dpy, self.root, 0, 0, 1, 1, 0, 0, 0)
        x.XSelectInput(self.dpy, self.clock, 1 << 22)  # PropertyChangeMask
        self.atom = x.XInternAtom(self.dpy, b"N47_BENCH_MARK", 0)
        self.event = (ctypes.c_long * 24)()
        x.XSync(self.dpy, 0)

    def key(self, name):
        return self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(name))

    def read(self, timeout):
        """The events that arrive within `timeout` seconds (at least one if
        any), each as (kind, fields, arrival time)."""
        out = []
        deadline = time.monotonic() + timeout
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, self.event)
                now = time.monotonic()
                raw = bytes(self.event)
                kind = struct.unpack_from("i", raw, 0)[0]
                if kind == CREATE_NOTIFY:
                    window, override = struct.unpack_from("Li", raw, 40)[0], struct.unpack_from("i", raw, 68)[0]
                    if not override:
                        out.append(("create", window, now))
                elif kind == MAP_NOTIFY:
                    window, override = struct.unpack_from("Li", raw, 40)
                    if not override:
                        out.append(("map", window, now))
                elif kind == PROPERTY_NOTIFY:
                    out.append(("mark", struct.unpack_from("L", raw, 48)[0], now))
                elif kind == self.damage_event:
                    out.append(("damage", struct.unpack_from("L", raw, 56)[0], now))
                    out.append(("drawn", struct.unpack_from("L", raw, 32)[0], now))  # which window
            if out:
                return out
            left = deadline - time.monotonic()
            if left <= 0:
                return out
            select.select([self.fd], [], [], left)

    def drain(self):
        self.x.XSync(self.dpy, 0)
        self.read(0)

    def root_property(self, name):
        """Whether the root window has the property `name`."""
        x = self.x
        atom = x.XInternAtom(self.dpy, name.encode(), 1)  # only if it exists
        if not atom:
            return False
        kind, fmt, count, after, data = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(),
                                         ctypes.c_void_p())
        x.XGetWindowProperty(self.dpy, self.root, atom, 0, 1, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                             ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        if data:
            x.XFree(data)
        return kind.value != 0

    def geometry(self, window):
        root, = (ctypes.c_ulong(),)
        v = [ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(),
             ctypes.c_uint()]
        self.x.XGetGeometry(self.dpy, window, ctypes.byref(root), *[ctypes.byref(i) for i in v])
        return v[0].value, v[1].value, v[2].value, v[3].value

    def watch(self, window):
        # The damage object goes with its window when the program ends.
        self.dmg.XDamageCreate(self.dpy, window, 0)  # raw rectangles: every draw reports
        self.x.XSync(self.dpy, 0)

    def focus(self, window):
        self.x.XSetInputFocus(self.dpy, window, 2, 0)  # RevertToParent, CurrentTime
        self.x.XSync(self.dpy, 0)

    def mark(self):
        self.x.XChangeProperty(self.dpy, self.clock, self.atom, 31, 8, 0, b"x", 1)  # STRING

    def press(self, code, marked):
        if marked:
            self.mark()
        self.tst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.tst.XTestFakeKeyEvent(self.dpy, code, 0, 0)

    def click(self, x, y):
        self.tst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.x.XFlush(self.dpy)
        time.sleep(0.03)
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XFlush(self.dpy)
        return time.monotonic()


def wait_maps(x11, proc, count, limit=30, drawn=None):
    """Top-level windows mapped by the program, with the arrival time of the
    last. With `drawn` (a dict), each window is watched for damage as soon as
    its map is seen, and the arrival of its latest damage is kept there."""
    windows, t = [], 0.0
    deadline = time.monotonic() + limit
    while len(windows) < count:
        if proc.poll() is not None:
            sys.exit("a program ended during start-up")
        if time.monotonic() > deadline:
            sys.exit("the windows did not appear")
        for kind, value, now in x11.read(0.5):
            if kind == "map":
                windows.append(value)
                t = now
                if drawn is not None:
                    x11.watch(value)
            elif kind == "drawn" and drawn is not None:
                drawn[value] = now
    return windows, t


def cpu_of_stopped(proc):
    """Stops the program where it is and ends it: the CPU seconds it used."""
    os.kill(proc.pid, signal.SIGSTOP)
    os.kill(proc.pid, signal.SIGKILL)
    _, _, usage = os.wait4(proc.pid, 0)
    proc.returncode = -9
    return usage.ru_utime + usage.ru_stime


def start_once(x11, program):
    """Milliseconds until both windows are mapped, and the CPU milliseconds used until then."""
    x11.drain()
    t0 = time.monotonic()
    proc = program.launch()
    _, t = wait_maps(x11, proc, 2)
    cpu = cpu_of_stopped(proc)
    return (t - t0) * 1000, cpu * 1000


def settled_once(x11, program, quiet=0.3, limit=10):
    """Milliseconds until both windows are mapped and drawn and the screen is
    still: the last damage of either window before `quiet` seconds without
    any. The server's own damage at a map comes first; the program's
    pictures follow. None when a window shows no damage or the screen does
    not settle within `limit` seconds."""
    x11.drain()
    t0 = time.monotonic()
    proc = program.launch()
    try:
        drawn = {}
        windows, _ = wait_maps(x11, proc, 2, drawn=drawn)
        deadline = time.monotonic() + limit
        while True:
            events = [(value, now) for kind, value, now in x11.read(quiet) if kind == "drawn"]
            if not events:
                break
            if time.monotonic() > deadline:
                return None
            drawn.update(events)
        if not all(w in drawn for w in windows):
            return None
        last = max(drawn[w] for w in windows)
        return (last - t0) * 1000
    finally:
        proc.kill()
        proc.wait()


def rss_once(x11, program):
    """Resident memory and its proportional share (PSS: a page shared with
    other processes counted in part) in MiB, half a second after both
    windows are mapped."""
    x11.drain()
    proc = program.launch()
    try:
        wait_maps(x11, proc, 2)
        time.sleep(0.5)
        figures = {}
        with open(f"/proc/{proc.pid}/smaps_rollup") as f:
            for line in f:
                name, _, rest = line.partition(":")
                if name in ("Rss", "Pss"):
                    figures[name] = int(rest.split()[0]) / 1024
        return figures.get("Rss", 0.0), figures.get("Pss", 0.0)
    finally:
        proc.kill()
        proc.wait()


def task_cpu(pid):
    """CPU seconds of the program's threads (nanosecond counters)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def stats(values):
    s = sorted(values)
    p95 = s[min(len(s) - 1, int(round(0.95 * (len(s) - 1))))]
    return statistics.median(s), p95, s[0], s[-1]


# The step route: 301 stops, and every cell's fare changes at every stop.
ROUTE_STOPS = 301


def write_route(path):
    out = bytearray(struct.pack("<h", ROUTE_STOPS))
    for s in range(1, ROUTE_STOPS + 1):
        raw = f"停留所{s}".encode("cp932")
        out += struct.pack("<H", len(raw)) + raw + struct.pack("<h", s)
        fares = [100 + 10 * s + k if k <= 126 else 0 for k in range(1, 151)]
        out += struct.pack("<150h", *fares)
    with open(path, "wb") as f:
        f.write(out)


def twips(t):
    return (t * 2 + 15) // 30


class Session:
    """A started program with its board and panel windows known."""

    def __init__(self, x11, program):
        self.x11, self.program = x11, program
        x11.drain()
        self.proc = program.launch()
        windows, _ = wait_maps(x11, self.proc, 2)
        time.sleep(0.5)
        self.board = self.panel = None
        for w in windows:
            x, y, width, height = x11.geometry(w)
            if (width, height) in (BOARD_SIZE, ZOOMED_SIZE):
                self.board = w
            else:
                self.panel, self.panel_pos = w, (x, y)
        if not self.board or not self.panel:
            sys.exit(f"{program.name}: board window not found")

    def close(self):
        self.proc.kill()
        self.proc.wait()

    def set_route(self, keypad_in_front=False):
        """Route 12 from section 1 through the panel's keypad, as a user does."""
        px, py = self.panel_pos

        def at(left, top, w, h):  # centre of a panel control's twip box
            return px + twips(left + w // 2), py + twips(top + h // 2)

        def xclick(pos, repeat=1):
            subprocess.run(["xdotool", "mousemove", str(pos[0]), str(pos[1]),
                            "click", "--repeat", str(repeat), "--delay", "120", "1"], check=True)

        if not keypad_in_front:
            xclick(at(1030, 2040, 10, 10), 2)  # keypad frame in front
        key_1, key_2 = (360, 1335, 450, 390), (840, 1335, 450, 390)
        route_key, section_key = (840, 1755, 450, 390), (1320, 1755, 450, 390)
        for box in (route_key, key_1, key_2, section_key, key_1):
            xclick(at(*box))
        xclick(at(360, 2190, 1380, 315))  # リセット
        time.sleep(3.5)  # the lamp test
        deadline = time.monotonic() + 15
        # (The cells are read at the usual size; a zoomed board is given time.)
        while (e2e_x11.cells(0, 0) != "1" * 126) if ZOOM == 100 else time.monotonic() < deadline - 12:
            if time.monotonic() > deadline:
                sys.exit("route did not load; is the program complete?")
            time.sleep(0.1)
        self.at = at

    def settle(self, quiet=0.1, limit=3):
        """Reads events until `quiet` seconds pass without damage."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if not any(kind == "damage" for kind, _, _ in self.x11.read(quiet)):
                return

    def step(self, code):
        """One key: milliseconds from its server time to the last damage of
        the board (server clock), and the same on this client's clock."""
        x11 = self.x11
        self.settle()
        x11.press(code, marked=True)
        x11.x.XFlush(x11.dpy)
        sent = time.monotonic()
        mark, damages = None, []
        while True:
            events = x11.read(0.25 if damages else 3)
            if not events:
                break
            for kind, value, now in events:
                if kind == "mark":
                    mark = value
                elif kind == "damage":
                    damages.append((value, now))
        if mark is None or not damages:
            sys.exit(f"{self.program.name}: no repaint of the board after a step key")
        return damages[-1][0] - mark, (damages[-1][1] - sent) * 1000

    def steps(self, count, key="Right", with_panel=False):
        """`count` steps; with_panel: until the last damage of the board or the panel."""
        code = self.x11.key(key.encode())
        self.x11.focus(self.board)
        time.sleep(0.1)
        self.x11.watch(self.board)
        if with_panel:
            self.x11.watch(self.panel)
        self.settle()
        cpu0 = task_cpu(self.proc.pid)
        server, client = [], []
        for _ in range(count):
            s, c = self.step(code)
            server.append(s)
            client.append(c)
        cpu = task_cpu(self.proc.pid) - cpu0
        return server, client, cpu * 1000 / count

    def burst(self, count, key="Right"):
        """`count` keys sent at once: milliseconds from the last key's server
        time to the last damage of the board."""
        x11 = self.x11
        code = x11.key(key.encode())
        self.settle(0.3)
        for i in range(count):
            x11.press(code, marked=i == count - 1)
        x11.x.XFlush(x11.dpy)
        mark, last = None, None
        while True:
            events = x11.read(1.0)
            if not events:
                break
            for kind, value, _ in events:
                if kind == "mark":
                    mark = value
                elif kind == "damage":
                    last = value
        if mark is None or last is None:
            sys.exit(f"{self.program.name}: no repaint after the burst")
        return last - mark

    def burst_checked(self, count):
        """A burst forward, then one back: milliseconds of the forward one,
        and whether the board shows a new stop after it and the first one
        again after the way back (no key lost, the last step shown)."""
        self.settle(0.3)
        before = e2e_x11.grab(0, 0)
        ms = self.burst(count, "Right")
        moved = e2e_x11.grab(0, 0) != before
        self.burst(count, "Left")
        return ms, moved and e2e_x11.grab(0, 0) == before

    def clicks(self, count):
        """The earlier method: a "データ送り" click, first and last damage
        after its release, on this client's clock."""
        forward = self.at(2730, 495, 690, 750)
        first, last = [], []
        for _ in range(count):
            self.settle(0.15)
            released = self.x11.click(*forward)
            seen = []
            while True:
                events = self.x11.read(0.25 if seen else 3)
                if not events:
                    break
                seen += [now for kind, _, now in events if kind == "damage"]
            if not seen:
                sys.exit("no repaint of the board after a click")
            first.append((seen[0] - released) * 1000)
            last.append((seen[-1] - released) * 1000)
        return first, last


def visible(pattern):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                         capture_output=True, text=True).stdout
    return out.split()


def polled_start(program, pattern):
    """The earlier start-up method: a new xdotool process per poll."""
    t0 = time.monotonic()
    proc = program.launch()
    try:
        while len(visible(pattern)) < 2:
            if proc.poll() is not None or time.monotonic() - t0 > 30:
                sys.exit("windows did not appear")
            time.sleep(0.002)
        return (time.monotonic() - t0) * 1000
    finally:
        proc.kill()
        proc.wait()


def spread(values, unit="ms"):
    f = ".2f" if unit == "x" else ".1f"
    return (f"median {statistics.median(values):7{f}} {unit}  "
            f"(min {min(values):{f}} … max {max(values):{f}})")


def ticket_program(folder):
    """N47 on a settings file with the ticket preview on, a sample plug-in
    chosen, the fold-out open and the keypad in front; None when the writer
    of that file is not built."""
    if not os.access(TICKET_SETTINGS, os.X_OK):
        return None
    os.makedirs(folder)
    shutil.copy(os.path.join(os.path.dirname(folder), "12.hy3"), folder)
    plugin = shutil.copy(TICKET_PLUGIN, folder)
    subprocess.run([TICKET_SETTINGS, os.path.join(folder, "n47.in4"), plugin], check=True)
    return Program("N47 preview", N47, folder)


# Each installed face is listed this many more times under other file names
# (links), with caches made as a desktop has them: about 1,200 faces on a
# machine with the project's packages alone. A desktop with the usual font
# packages (Noto, DejaVu, Liberation ...) lists one to three thousand.
FONT_NAMES = 8


def many_faces(folder):
    """A font configuration with the system's faces and FONT_NAMES more names
    of each, and the number of faces it lists; None when fontconfig's tools
    are missing."""
    if shutil.which("fc-list") is None or shutil.which("fc-cache") is None:
        return None
    files = subprocess.run(["fc-list", "--format", "%{file}\\n"], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    root = os.path.join(folder, "faces")
    unique = sorted(set(files))  # a collection file holds several faces
    for i in range(FONT_NAMES):
        os.makedirs(os.path.join(root, str(i)))
        for n, f in enumerate(unique):
            os.symlink(f, os.path.join(root, str(i), f"{n}-{os.path.basename(f)}"))
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                  f"<fontconfig><include>/etc/fonts/fonts.conf</include><dir>{root}</dir>"
                  f"<cachedir>{os.path.join(folder, 'font-cache')}</cachedir></fontconfig>\n")
    env = dict(os.environ, FONTCONFIG_FILE=conf)
    subprocess.run(["fc-cache", root], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    faces = subprocess.run(["fc-list", "--format", "%{file}\\n"], env=env, capture_output=True,
                           text=True, check=True).stdout.splitlines()
    return conf, len(faces), len(files)


def main():
    sys.stdout.reconfigure(line_buffering=True)
    pairs = max(15, int(sys.argv[1])) if len(sys.argv) > 1 else 15
    part = sys.argv[2] if len(sys.argv) > 2 else "all"
    for tool in ("Xvfb", "xdotool", "import"):
        need(tool)
    for exe in (N47, MINIMAL):
        if not os.access(exe, os.X_OK):
            sys.exit(f"missing {exe}; build first")
    xvfb = start_xvfb()
    folder = tempfile.mkdtemp(prefix="n47-bench-")
    if ZOOM != 100:
        os.makedirs(os.path.join(folder, "config", "N47"))
        with open(os.path.join(folder, "config", "N47", "N47.conf"), "w") as conf:
            conf.write(f"[Board]\nZoom={ZOOM}\n")
        os.environ["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
        print(f"N47's board at {ZOOM} %, {ZOOMED_SIZE[0]}x{ZOOMED_SIZE[1]}, on a {SCREEN} screen")
    try:
        write_route(os.path.join(folder, "12.hy3"))
        x11 = X11()
        minimal, n47 = Program("minimal", MINIMAL, folder), Program("N47", N47, folder)
        text = Program("minimal with text", MINIMAL, folder, ["--text"])
        ticket = ticket_program(os.path.join(folder, "ticket")) if ZOOM == 100 else None
        for p in (minimal, text, n47):  # warm the caches once for each
            start_once(x11, p)
        if part in ("all", "startup"):
            startup(x11, minimal, n47, text, pairs)
            startup_many_faces(x11, minimal, n47, text, pairs, folder)
            startup_window_manager(x11, minimal, n47, text, pairs)
        if part in ("all", "steps"):
            steps(x11, minimal, n47, ticket)
        if part in ("all", "options"):
            options(x11, n47, folder, max(10, pairs // 2 + 2))
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


def startup(x11, minimal, n47, text, pairs):

    print(f"start-up until both windows are mapped, {pairs} interleaved pairs"
          " (X map notifications, one connected client):")
    print("  pair   minimal ms  N47 ms  ratio   minimal CPU ms  N47 CPU ms  ratio")
    mt, nt, mc, nc, ratios, cpu_ratios = [], [], [], [], [], []
    tt, text_ratios, n47_text_ratios = [], [], []
    for i in range(pairs):
        a, ac = start_once(x11, minimal)
        b, bc = start_once(x11, n47)
        c, _ = start_once(x11, text)
        mt.append(a), nt.append(b), mc.append(ac), nc.append(bc)
        ratios.append(b / a), cpu_ratios.append(bc / ac)
        tt.append(c), text_ratios.append(c / a), n47_text_ratios.append(b / c)
        print(f"  {i + 1:4d}   {a:10.1f}  {b:6.1f}  {b / a:5.2f}   {ac:14.1f}  {bc:10.1f}"
              f"  {bc / ac:5.2f}")
    print(f"  minimal program  {spread(mt)}")
    print(f"  N47              {spread(nt)}")
    print(f"  ratio per pair   {spread(ratios, 'x')}   (goal <= 1.30)")
    print(f"  CPU until mapped: minimal {spread(mc)}")
    print(f"                    N47     {spread(nc)}")
    print(f"  CPU ratio per pair {spread(cpu_ratios, 'x')}   (goal <= 2.00)")
    print("  for comparison, the minimal program with one label of Japanese text in each window,")
    print("  started in the same rounds:")
    print(f"    minimal with text          {spread(tt)}")
    print(f"    its ratio to the minimal   {spread(text_ratios, 'x')}")
    print(f"    N47's ratio to it          {spread(n47_text_ratios, 'x')}   (goal <= 1.05)")

    print(f"start-up until both windows are drawn and the screen is still (the last damage of"
          f" either before 0.3 s without any), {pairs} interleaved pairs:")
    ms, ns, ts, still_ratios, text_still = [], [], [], [], []
    for _ in range(pairs):
        a, b, c = settled_once(x11, minimal), settled_once(x11, n47), settled_once(x11, text)
        if a is None or b is None or c is None:
            print("  a window was not drawn or the screen did not settle; figure left out")
            break
        ms.append(a), ns.append(b), ts.append(c), still_ratios.append(b / a)
        text_still.append(b / c)
    if still_ratios:
        print(f"  minimal program  {spread(ms)}")
        print(f"  N47              {spread(ns)}")
        print(f"  ratio per pair   {spread(still_ratios, 'x')}   (what a user waits for; the goal"
              f" above is set on the maps)")
        print(f"  minimal with text {spread(ts)};  N47's ratio to it {spread(text_still, 'x')}"
              f"   (goal <= 1.10)")

    mr, nr, tr = [], [], []
    for _ in range(7):
        mr.append(rss_once(x11, minimal))
        nr.append(rss_once(x11, n47))
        tr.append(rss_once(x11, text))
    for i, label in ((0, "resident memory (RSS)"), (1, "proportional share (PSS)")):
        m, n, t = (statistics.median(v[i] for v in r) for r in (mr, nr, tr))
        print(f"{label} 0.5 s after both windows are mapped, median of 7 interleaved:")
        print(f"  minimal {m:6.1f} MiB   N47 {n:6.1f} MiB   ratio {n / m:.2f}")
        print(f"  minimal with text {t:6.1f} MiB, ratio {t / m:.2f} to the minimal;"
              f" N47's ratio to it {n / t:.2f}   (goal <= {1.05 if i == 0 else 1.15:.2f})")

    print("earlier method, kept for comparison: start-up until mapped by polling with a"
          " new xdotool process each time (its own start-up is in both figures):")
    pm, pn = [], []
    for _ in range(5):
        pm.append(polled_start(minimal, "^minimal (board|panel)$"))
        pn.append(polled_start(n47, "^(集中操作盤|ルミナ - 型番:N47)$"))
    print(f"  5 pairs: minimal {statistics.median(pm):.1f} ms, N47 {statistics.median(pn):.1f} ms,"
          f" ratio {statistics.median(pn) / statistics.median(pm):.2f}")

class DialogOpener:
    """A started program whose button opens a dialog: the options dialog of
    N47 ("設定..." on the panel) or the bare dialog of the same controls."""

    def __init__(self, x11, program, windows, button, ok=(7995, 5145, 1380, 375)):
        self.x11, self.program = x11, program
        x11.drain()
        self.proc = program.launch()
        mapped, _ = wait_maps(x11, self.proc, windows)
        time.sleep(0.5)
        panel = [w for w in mapped if x11.geometry(w)[2:] != BOARD_SIZE][0]
        x, y, _, _ = x11.geometry(panel)
        self.button = (x + twips(button[0] + button[2] // 2), y + twips(button[1] + button[3] // 2))
        self.ok, self.dialog = ok, None

    def close(self):
        self.proc.kill()
        self.proc.wait()

    def settle(self, quiet=0.3, limit=5):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if not any(kind == "damage" for kind, _, _ in self.x11.read(quiet)):
                return

    def press_release(self, x, y):
        """A click whose release (where a button acts) is marked on the server clock."""
        x11 = self.x11
        x11.tst.XTestFakeMotionEvent(x11.dpy, -1, x, y, 0)
        x11.tst.XTestFakeButtonEvent(x11.dpy, 1, 1, 0)
        x11.x.XFlush(x11.dpy)
        time.sleep(0.03)
        x11.mark()
        x11.tst.XTestFakeButtonEvent(x11.dpy, 1, 0, 0)
        x11.x.XFlush(x11.dpy)

    def open(self, quiet=0.3, limit=10):
        """Milliseconds (server clock) from the click's release to the
        dialog's last damage before `quiet` seconds without any."""
        x11 = self.x11
        self.settle()
        self.press_release(*self.button)
        # The toolkit makes the dialog's window anew at each open.
        mark, last, stamp, self.dialog = None, None, None, None
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            events = x11.read(quiet if last is not None else 3)
            if not events:
                break
            for kind, value, _ in events:
                if kind == "mark":
                    mark = value
                elif kind == "create":  # watched from its making: its first draw may follow its map at once
                    x11.watch(value)
                elif kind == "map" and self.dialog is None:
                    self.dialog = value
                elif kind == "damage":
                    stamp = value
                elif kind == "drawn" and value == self.dialog:
                    last = stamp
        if mark is None or last is None:
            sys.exit(f"{self.program.name}: the dialog was not drawn")
        return last - mark

    def close_dialog(self):
        x, y, _, _ = self.x11.geometry(self.dialog)
        self.press_release(x + twips(self.ok[0] + self.ok[2] // 2), y + twips(self.ok[1] + self.ok[3] // 2))
        self.settle()


def options(x11, n47, folder, rounds):
    """The options dialog from the click on "設定..." to drawn and still,
    its first open in a fresh start and three later opens, against the bare
    dialog of the same controls, in interleaved rounds."""
    bare = Program("bare dialog", BARE_DIALOG, folder)
    if not os.access(BARE_DIALOG, os.X_OK):
        print("options dialog: skipped, n47_bare_dialog is not built")
        return
    print(f"options dialog, click to drawn and still (server clock), {rounds} interleaved rounds,"
          " each a fresh start: the first open, then three later opens:")
    first, later = {"bare": [], "N47": []}, {"bare": [], "N47": []}
    first_ratios, later_ratios = [], []
    for _ in range(rounds):
        got = {}
        for name, program, windows, button in (("bare", bare, 1, (0, 0, 5295, 2595)),
                                               ("N47", n47, 2, (3450, 2250, 840, 300))):
            s = DialogOpener(x11, program, windows, button)
            try:
                opens = [s.open()]
                for _ in range(3):
                    s.close_dialog()
                    opens.append(s.open())
            finally:
                s.close()
            got[name] = opens
            first[name].append(opens[0])
            later[name] += opens[1:]
        first_ratios.append(got["N47"][0] / max(got["bare"][0], 1))
        later_ratios.append(statistics.median(got["N47"][1:]) / max(statistics.median(got["bare"][1:]), 1))
    print(f"  first open:  bare dialog {spread(first['bare'])}")
    print(f"               N47         {spread(first['N47'])}")
    print(f"               N47's ratio per round {spread(first_ratios, 'x')}   (goal <= 1.30)")
    print(f"  later opens: bare dialog {spread(later['bare'])}")
    print(f"               N47         {spread(later['N47'])}")
    print(f"               N47's ratio per round {spread(later_ratios, 'x')}   (goal <= 1.10)")


def startup_many_faces(x11, minimal, n47, text, pairs, folder):
    made = many_faces(folder)
    if made is None:
        print("start-up with many font faces: skipped, fc-list or fc-cache is missing"
              " (scripts/install-deps.sh installs them)")
        return
    conf, faces, own = made
    print(f"start-up with {faces} font faces, as on a desktop (this machine has {own}: each is"
          f" listed {FONT_NAMES} more times), {pairs} interleaved pairs:")
    mapped_and_still(x11, [p.with_env({"FONTCONFIG_FILE": conf}) for p in (minimal, n47, text)], pairs)


def mapped_and_still(x11, programs, pairs):
    """Interleaved rounds of the minimal program, N47 and the minimal with
    text: until mapped, then until drawn and still; medians and N47's ratios."""
    for p in programs:
        start_once(x11, p)  # warm the caches once for each
    maps = [[], [], []]
    still = [[], [], []]
    for _ in range(pairs):
        for i, p in enumerate(programs):
            maps[i].append(start_once(x11, p)[0])
        for i, p in enumerate(programs):
            still[i].append(settled_once(x11, p))
    for label, values in (("until both windows are mapped", maps),
                          ("until both are drawn and the screen is still", still)):
        if any(v is None for row in values for v in row):
            print(f"  {label}: a window was not drawn or the screen did not settle; left out")
            continue
        m, n, t = values
        print(f"  {label}:")
        print(f"    minimal program    {spread(m)}")
        print(f"    N47                {spread(n)}")
        print(f"    minimal with text  {spread(t)}")
        print(f"    N47's ratio per pair to the minimal {spread([b / a for a, b in zip(m, n)], 'x')},"
              f" to the minimal with text {spread([b / c for c, b in zip(t, n)], 'x')}")


def startup_window_manager(x11, minimal, n47, text, pairs):
    """The same under the openbox window manager, as on a desktop: it frames
    and places every new window, and a window placed again after its map is
    moved on the screen, which the user sees and waits for."""
    if shutil.which("openbox") is None:
        print("start-up under a window manager: skipped, openbox is missing"
              " (scripts/install-deps.sh installs it)")
        return
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_window_manager(x11, wm):
            print("start-up under a window manager: skipped, openbox did not start")
            return
        print(f"start-up under the openbox window manager (the maps are of its frames),"
              f" {pairs} interleaved pairs:")
        mapped_and_still(x11, [minimal, n47, text], pairs)
    finally:
        wm.terminate()
        wm.wait()
        x11.drain()


def wait_window_manager(x11, wm, limit=10):
    """Whether a window manager has taken the screen within `limit` seconds
    (its check window named on the root window)."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline and wm.poll() is None:
        if x11.root_property("_NET_SUPPORTING_WM_CHECK"):
            return True
        time.sleep(0.05)
    return False


FIRST_STEP_SESSIONS = 5


def first_steps(x11, program, preview, sessions=FIRST_STEP_SESSIONS):
    """The first step after the route is set, once per fresh start (its cold
    caches are what a user meets after each start): server-clock milliseconds.
    With the preview (its program has the keypad in front), the panel's
    damage counts too."""
    values = []
    for _ in range(sessions):
        s = Session(x11, program)
        try:
            s.set_route(keypad_in_front=preview)
            values.append(s.steps(1, with_panel=preview)[0][0])
        finally:
            s.close()
    return values


def steps(x11, minimal, n47, ticket):
    steps = 120
    print(f"step key (Right) to the board's last damage, {steps} steps,"
          f" {ROUTE_STOPS}-stop route, every cell changes:")
    results = {}
    for p in (minimal, n47):
        s = Session(x11, p)
        try:
            if p is n47:
                s.set_route()
            server, client, cpu = s.steps(steps)
            if p is n47:
                burst, same = s.burst_checked(100)
            else:
                burst, same = s.burst(100), True
            clicks = s.clicks(16) if p is n47 else None
        finally:
            s.close()
        results[p.name] = (server, client, cpu, burst, same, clicks)
    ms, mcl, mcpu, mburst, _, _ = results["minimal"]
    ns, ncl, ncpu, nburst, same, clicks = results["N47"]
    over = sum(1 for v in ns if v > 4)
    for name, (server, client, cpu, burst, _, _) in results.items():
        med, p95, lo, hi = stats(server)
        cmed, cp95, _, _ = stats(client)
        print(f"  {name:8s} server clock: median {med:5.1f} ms  p95 {p95:5.1f} ms"
              f"  (min {lo} … max {hi});  this client's clock: median {cmed:5.2f} ms"
              f"  p95 {cp95:5.2f} ms")
    print(f"  N47 median {stats(ns)[0]:.1f} ms (goal <= 4), p95 {stats(ns)[1]:.1f} ms (goal <= 8);"
          f" {over} of {steps} steps over 4 ms;"
          f" ratio of medians {stats(ns)[0] / max(stats(ms)[0], 1):.2f}"
          f" (client clock {stats(ncl)[0] / stats(mcl)[0]:.2f})")
    print(f"  CPU per step: minimal {mcpu:.2f} ms, N47 {ncpu:.2f} ms (goal <= 2),"
          f" ratio {ncpu / mcpu:.2f}")
    print(f"100 step keys sent at once, last key to the board's last damage:")
    print(f"  minimal {mburst} ms   N47 {nburst} ms (goal <= 100)"
          f"   ratio {nburst / max(mburst, 1):.2f};  N47 shows the 100th step"
          f" (and the first again after 100 back): "
          f"{'yes' if same else 'NO'}")

    first, last = clicks
    print(f"earlier method, kept for comparison: 'データ送り' click release to the board's"
          f" damage on this client's clock, {len(first)} clicks:"
          f" first median {statistics.median(first):.2f} ms,"
          f" last median {statistics.median(last):.2f} ms, max {max(last):.2f} ms")
    if ticket is None:
        print("step key with the ticket preview on: skipped"
              " (n47_ticket_settings is built with the tests)")
        return
    s = Session(x11, ticket)
    try:
        s.set_route(keypad_in_front=True)
        server, client, cpu = s.steps(steps, with_panel=True)
    finally:
        s.close()
    med, p95, lo, hi = stats(server)
    cmed, cp95, _, _ = stats(client)
    print(f"step key (Right) with the ticket preview on ({os.path.basename(TICKET_PLUGIN)},"
          f" fold-out open), {steps} steps, same route, to the last damage of the board or the panel:")
    print(f"  N47 with the ticket preview  server clock: median {med:5.1f} ms  p95 {p95:5.1f} ms"
          f"  (min {lo} … max {hi});  this client's clock: median {cmed:5.2f} ms"
          f"  p95 {cp95:5.2f} ms")
    print(f"  N47 with the ticket preview median {med:.1f} ms (goal <= 4), p95 {p95:.1f} ms (goal <= 8);"
          f" {sum(1 for v in server if v > 4)} of {steps} steps over 4 ms;"
          f" ratio of medians to minimal {med / max(stats(ms)[0], 1):.2f}"
          f" (client clock {cmed / stats(mcl)[0]:.2f})")
    first = first_steps(x11, n47, False)
    first_ticket = first_steps(x11, ticket, True)
    print(f"  first step after the route is set, {FIRST_STEP_SESSIONS} fresh starts each:"
          f" N47 median {statistics.median(first)} ms {first}, with the ticket preview"
          f" median {statistics.median(first_ticket)} ms {first_ticket} (goal <= 4)")
    print(f"  CPU per step: N47 with the ticket preview {cpu:.2f} ms (goal <= 2),"
          f" ratio to minimal {cpu / mcpu:.2f}")


if __name__ == "__main__":
    main()
