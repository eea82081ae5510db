#!/usr/bin/env python3
"""Writes the toolkit's cursor files (32 x 32, black and white with a mask).

Run from anywhere: python3 toolkit/controls/res/make-cursors.py
The pictures are drawn below as text: 'X' black, '.' white where it touches
black (the outline) and transparent elsewhere, ' ' transparent; 'H' marks
the hot spot (black). The files are committed; run this again only
after changing a picture.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
PREVIEW = os.path.join(HERE, "..", "..", "preview", "res")

# Header divider: a bar with arrows to both sides.
DIVIDER = """
..........XX.XX.........
.........X..X..X........
.........X..X..X........
.........X..X..X........
....XX...X..X..X...XX...
...X.X...X..X..X...X.X..
..X..XXXXX..X..XXXXX..X.
.X.........XHX.........X
..X..XXXXX..X..XXXXX..X.
...X.X...X..X..X...X.X..
....XX...X..X..X...XX...
.........X..X..X........
.........X..X..X........
.........X..X..X........
..........XX.XX.........
"""

# Divider of a hidden (zero-width) column: two bars with arrows.
DIVIDER_HIDDEN = """
.........XXX.XXX........
.........X.X.X.X........
.........X.X.X.X........
.........X.X.X.X........
....XX...X.X.X.X...XX...
...X.X...X.X.X.X...X.X..
..X..XXXXX.X.X.XXXXX..X.
.X.........XHX.........X
..X..XXXXX.X.X.XXXXX..X.
...X.X...X.X.X.X...X.X..
....XX...X.X.X.X...XX...
.........X.X.X.X........
.........X.X.X.X........
.........X.X.X.X........
.........XXX.XXX........
"""

# Column dropped where it cannot go: a diagonal cross.
NO_DROP = """
.XX.........XX.
X..X.......X..X
X...X.....X...X
.X...X...X...X.
..X...X.X...X..
...X...X...X...
....X.....X....
.....X.H.X.....
....X.....X....
...X...X...X...
..X...X.X...X..
.X...X...X...X.
X...X.....X...X
X..X.......X..X
.XX.........XX.
"""

# Magnifier with a plus (zoom in) and with a minus (zoom back out).
MAGNIFIER = """
....XXXXXX.......
..XX......XX.....
.X..........X....
.X....PP....X....
X.....PP.....X...
X..PPPPHPPP..X...
X..PPPPPPPP..X...
X.....PP.....X...
.X....PP....X....
.X..........X....
..XX......XXX....
....XXXXXX.XXX...
............XXX..
.............XXX.
..............XXX
...............XX
"""


def magnifier(bPlus):
    rows = MAGNIFIER.strip("\n").split("\n")
    if not bPlus:  # only the bar of the plus stays
        rows = [r if y in (5, 6) else r.replace("P", ".") for y, r in enumerate(rows)]
    return "\n".join(r.replace("P", "X") for r in rows)


def parse(picture):
    rows = [r for r in picture.strip("\n").split("\n")]
    hot = None
    pixels = {}
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "H":
                hot = (x, y)
                c = "X"
            if c in "X.":
                pixels[(x, y)] = c
    assert hot is not None, "a picture needs a hot spot"
    # White only as the outline of the black: other white is see-through.
    def touches_black(x, y):
        return any(pixels.get((x + dx, y + dy)) == "X" for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    pixels = {p: c for p, c in pixels.items() if c == "X" or touches_black(*p)}
    return pixels, hot


def cursor_bytes(picture, size=32):
    pixels, hot = parse(picture)
    stride = size // 8  # 1 bit per pixel, rows of 4 bytes
    xor = bytearray(stride * size)
    mask = bytearray(b"\xff" * stride * size)
    for (x, y), c in pixels.items():
        row = size - 1 - y  # bottom-up
        bit = 0x80 >> (x % 8)
        mask[row * stride + x // 8] &= ~bit & 0xFF
        if c == ".":
            xor[row * stride + x // 8] |= bit
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 2)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    return directory + entry + image


CURSORS = [
    (HERE, "ExtHdrDivider30262.cur", DIVIDER),
    (HERE, "ExtHdrDividerHidden30263.cur", DIVIDER_HIDDEN),
    (HERE, "ExtHdrNoDrop30290.cur", NO_DROP),
    (PREVIEW, "ExtPPVWZoom30283.cur", magnifier(True)),
    (PREVIEW, "ExtPPVWZoomWrap30284.cur", magnifier(False)),
]

if __name__ == "__main__":
    for folder, name, picture in CURSORS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(cursor_bytes(picture))
