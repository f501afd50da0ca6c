#!/usr/bin/env python3
"""Looks of the stop-name window and sound of the mix for run_e2e_languages.sh.

  strip X Y             the window's strip (its client area at X,Y) as a signature of its dots
  glyph X Y TEXT FONT   how the one cell's dots agree with FONT's own 16-pixel
                        rendering of TEXT, and with a box of the same size: "own box"
  bursts FILE OFFSET    runs of sound in SDL's disk-driver output (stereo float,
                        44100 Hz) after byte OFFSET, parted by 0.5 s of silence
"""
import collections
import subprocess
import sys

RIM, STRIP_W, STRIP_H = 6, 35, 185


def dots(x, y):
    """The strip's pixels as rows of booleans: neither its background nor black."""
    raw = subprocess.run(
        ["import", "-window", "root", "-crop", f"{STRIP_W}x{STRIP_H}+{x + RIM}+{y + RIM}", "+repage",
         "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=20).stdout
    px = [raw[i:i + 3] for i in range(0, STRIP_W * STRIP_H * 3, 3)]
    back = collections.Counter(px).most_common(1)[0][0]
    return [[px[r * STRIP_W + c] not in (back, b"\0\0\0") for c in range(STRIP_W)] for r in range(STRIP_H)]


def cut(mask):
    """The mask cut to its ink, as a set of (row, column) from its top left."""
    cells = {(r, c) for r, row in enumerate(mask) for c, on in enumerate(row) if on}
    if not cells:
        return set()
    top = min(r for r, _ in cells)
    left = min(c for _, c in cells)
    return {(r - top, c - left) for r, c in cells}


def agreement(a, b):
    return len(a & b) / max(1, len(a | b))


def glyph(x, y, text, font):
    strip = dots(x, y)
    # A dot every other pixel: the cell's 16 x 16 grid, wherever it stands.
    on = [(r, c) for r in range(STRIP_H) for c in range(STRIP_W) if strip[r][c]]
    if not on:
        return "0 0"
    r0 = min(r for r, _ in on) % 2
    c0 = min(c for _, c in on) % 2
    grid = [[strip[r][c] for c in range(c0, STRIP_W, 2)] for r in range(r0, STRIP_H, 2)]
    shown = cut(grid)
    raw = subprocess.run(
        ["convert", "-size", "24x24", "xc:white", "-font", font, "-pointsize", "12", "-density", "96",
         "+antialias", "-fill", "black", "-annotate", "+2+18", text, "-depth", "8", "gray:-"],
        check=True, capture_output=True, timeout=20).stdout
    own = cut([[raw[r * 24 + c] < 128 for c in range(24)] for r in range(24)])
    h = 1 + max((r for r, _ in shown), default=0)
    w = 1 + max((c for _, c in shown), default=0)
    box = {(r, c) for r in range(h) for c in range(w) if r in (0, h - 1) or c in (0, w - 1)}
    for name, cells in (("shown", shown), ("own", own)):  # for a failure's log
        rows = 1 + max((r for r, _ in cells), default=0)
        print(name, *("".join("#" if (r, c) in cells else "." for c in range(16)) for r in range(rows)),
              sep="\n", file=sys.stderr)
    return f"{agreement(shown, own):.2f} {agreement(shown, box):.2f}"


def bursts(path, offset):
    import array
    with open(path, "rb") as f:
        f.seek(offset)
        data = f.read()
    a = array.array("f")
    a.frombytes(data[: len(data) // 8 * 8])
    left = a[0::2]
    runs, last = [], None
    for i, v in enumerate(left):
        if abs(v) > 0.02:
            if last is None or i - last > 22050:
                runs.append([i, i])
            runs[-1][1] = i
            last = i
    return " ".join(f"{(e - s) / 44100:.2f}" for s, e in runs)


def main(argv):
    cmd = argv[1] if len(argv) > 1 else ""
    if cmd == "strip" and len(argv) == 4:
        m = dots(int(argv[2]), int(argv[3]))
        print(hash(tuple(tuple(row) for row in m)) & 0xFFFFFFFF, sum(map(sum, m)))
    elif cmd == "glyph" and len(argv) == 6:  # the masks go to the standard error
        print(glyph(int(argv[2]), int(argv[3]), argv[4], argv[5]))
    elif cmd == "bursts" and len(argv) == 4:
        print(bursts(argv[2], int(argv[3])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
