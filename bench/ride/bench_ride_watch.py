#!/usr/bin/env python3
# A timetable ride watched from outside: the real N47 rides a route imported
# from a GTFS-JP feed of data/gtfs-jp at x60 on a private Xvfb screen, and
# every X damage event of the board is timed as it arrives. Each step of the
# ride is the board's first damage after its moment, the timetable's arrival
# scaled by 60 from where the program says it set the ride's clock; the
# lateness of each step is printed as median, 95th percentile and worst
# (goal: every step within 20 ms, median at most 5 ms), against the watcher's
# own delay from a request to its event on the same connection.
#   bench_ride_watch [FEED.zip] [--speed X]
import csv
import importlib.machinery
import io
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
BIN = os.path.dirname(os.path.abspath(__file__))
startup = importlib.machinery.SourceFileLoader("bench_startup", os.path.join(BIN, "bench_startup")).load_module()

N47 = os.environ.get("N47_BENCH_PROGRAM") or os.path.join(BIN, "N47")
FAREFILE = os.path.join(BIN, "n47-farefile")
FEED = os.path.join("@N47_GTFS_FEEDS@", "gtfs.1013.joshin_bus.zip")
ROUTE = 5
ANCHOR = re.compile(r"N47: ride of route \d+ from stop (\d+) at x(\d+): steady (\d+) ns = ride (\d+) ns")


def longest_pattern(feed):
    """The trip of the feed's longest pattern with complete fares that does not
    end where it began: on a loop the last stop's board is the first's, and
    a step that changes nothing on the board cannot be seen from outside."""
    listing = subprocess.run([FAREFILE, "gtfs", feed], check=True, capture_output=True, text=True).stdout
    best, most = None, 0
    for m in re.finditer(r"^  --trip (\S+) .*  (\S+) → (\S+), (\d+) stops, .*fares complete$", listing, re.M):
        if m.group(2) != m.group(3) and int(m.group(4)) > most:
            best, most = m.group(1), int(m.group(4))
    if not best:
        sys.exit(f"no pattern with complete fares in {feed}")
    return best


def arrivals(path):
    out = []
    with open(path, encoding="cp932", newline="") as f:
        for line in f.read().split("\r\n"):
            if line:
                h, m, s = (int(v) for v in line.split(",", 1)[0].split(":"))
                out.append(h * 3600 + m * 60 + s)
    return out


def unchanged_steps(hy3):
    """Stops whose fares are those of the stop before: the board does not
    change there, so the step shows no damage (a terminal often has no
    ticket of its own)."""
    dump = subprocess.run([FAREFILE, "dump", hy3], check=True, capture_output=True, text=True).stdout
    rows = [r[2:128] for r in csv.reader(io.StringIO(dump)) if len(r) >= 2]
    return {k + 1 for k in range(1, len(rows)) if rows[k] == rows[k - 1]}


def watcher_delay(x11, rounds=50):
    """Seconds from a property change sent to its event read, on our connection."""
    delays = []
    for _ in range(rounds):
        x11.drain()
        t0 = time.monotonic()
        x11.mark()
        x11.x.XFlush(x11.dpy)
        got = None
        while got is None:
            for kind, _, now in x11.read(1.0):
                if kind == "mark":
                    got = now
        delays.append(got - t0)
    return delays


def spread(values):
    values = sorted(values)
    p95 = values[min(len(values) - 1, int(round(0.95 * (len(values) - 1))))]
    return statistics.median(values), p95, values[-1]


def main(argv):
    feed = FEED
    speed = 60
    args = list(argv[1:])
    while args:
        a = args.pop(0)
        if a == "--speed":
            speed = int(args.pop(0))
        else:
            feed = a
    for tool in ("Xvfb",):
        startup.need(tool)
    folder = tempfile.mkdtemp(prefix="n47-ride-bench-")
    trip = longest_pattern(feed)
    subprocess.run([FAREFILE, "gtfs", feed, "--trip", trip, "--route-number", str(ROUTE), "--out", folder],
                   check=True, capture_output=True)
    times = arrivals(os.path.join(folder, f"{ROUTE}tt.csv"))
    unseen = unchanged_steps(os.path.join(folder, f"{ROUTE}.hy3"))
    print(f"route: {os.path.basename(feed)} trip {trip}, {len(times)} stops,"
          f" {(times[-1] - times[0]) / 60:.0f} min of timetable, ridden at x{speed}")

    xvfb = startup.start_xvfb()
    proc = None
    try:
        x11 = startup.X11()
        base = watcher_delay(x11)
        log = open(os.path.join(folder, "n47.log"), "w+")
        env = dict(startup.environment(), XDG_CONFIG_HOME=os.path.join(folder, "config"))
        proc = subprocess.Popen([N47, "--settings", os.path.join(folder, "n47.in4"), "--fare-folder", folder,
                                 "--ride", str(ROUTE), "--speed", str(speed)], cwd=folder, env=env,
                                stdout=subprocess.DEVNULL, stderr=log)
        board = None
        damage = []  # arrival times of the board's damage
        anchor = None
        deadline = time.monotonic() + 60
        end = None
        while end is None or time.monotonic() < end:
            if proc.poll() is not None:
                sys.exit("N47 ended during the ride")
            if time.monotonic() > deadline and anchor is None:
                sys.exit("the ride did not start (see " + log.name + ")")
            for kind, value, now in x11.read(0.2):
                if kind == "map" and board is None and x11.geometry(value)[2:] == startup.BOARD_SIZE:
                    board = value
                    x11.watch(board)
                elif kind == "drawn" and value == board:
                    damage.append(now)
            if anchor is None:
                log.seek(0)
                m = ANCHOR.search(log.read())
                if m:
                    anchor = tuple(int(v) for v in m.groups())
                    first, x, steady_ns, ride_ns = anchor
                    if x != speed:
                        sys.exit(f"the ride runs at x{x}, not x{speed}")
                    t_last = steady_ns / 1e9 + (times[-1] - ride_ns / 1e9) / speed
                    end = t_last + 1.0
        if board is None:
            sys.exit("the board was never mapped")
        first, _, steady_ns, ride_ns = anchor
        late = []
        early = 0
        at = 0
        for k in range(first + 1, len(times) + 1):
            if k in unseen:
                continue
            due = steady_ns / 1e9 + (times[k - 1] - ride_ns / 1e9) / speed
            # The first damage from a little before the moment on is this step's.
            while at < len(damage) and damage[at] < due - 0.2:
                at += 1
            if at == len(damage):
                sys.exit(f"no damage of the board for the step to stop {k} (due {due:.3f}; {len(damage)} damage events, the last at {damage[-1] if damage else 0:.3f}; steps so far late by {[round(v * 1000, 1) for v in late]} ms)")
            late.append(damage[at] - due)
            if damage[at] < due:
                early += 1
            # The rest of this step's drawing.
            while at < len(damage) and damage[at] < due + 0.2:
                at += 1
        med, p95, worst = spread([v * 1000 for v in late])
        bmed, bp95, bworst = spread([v * 1000 for v in base])
        within = sum(1 for v in late if v * 1000 <= 20)
        print(f"watcher's own delay (request to event): median {bmed:.2f} ms, p95 {bp95:.2f} ms,"
              f" worst {bworst:.2f} ms")
        print(f"steps: {len(late)} seen ({len(unseen)} more change nothing on the board); lateness of the board's damage: median {med:.2f} ms, p95 {p95:.2f} ms,"
              f" worst {worst:.2f} ms; early: {early}; within 20 ms: {within}/{len(late)}")
        goal = within == len(late) and med <= 5 and early == 0
        print(f"goal (every step within 20 ms, median <= 5 ms, none early): {'met' if goal else 'NOT met'}")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        xvfb.kill()
        xvfb.wait()
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main(sys.argv)
