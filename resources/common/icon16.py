# The 16 x 16 icon files of the resource scripts: 32 bits with alpha, one image,
# an all-zero AND mask. Imported by the make-*.py scripts in the folders below.
import os
import struct


def write_icon(path, rows):
    # rows: 16 x 16 pixels as bytes B, G, R, A, bottom row first
    mask = b'\x00\x00\x00\x00' * 16
    bih = struct.pack('<IiiHHIIiiII', 40, 16, 32, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    data = bih + rows + mask
    head = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 32, len(data), 22)
    with open(path, 'wb') as f:
        f.write(head + data)


def ico(folder, name, draw):
    # draw(px) paints px[y][x] = (r, g, b, a), top row first, on a transparent grid
    px = [[(0, 0, 0, 0)] * 16 for _ in range(16)]
    draw(px)
    rows = b''
    for y in range(15, -1, -1):
        for x in range(16):
            r, g, b, a = px[y][x]
            rows += bytes((b, g, r, a))
    write_icon(os.path.join(folder, name), rows)


def rect(px, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c
