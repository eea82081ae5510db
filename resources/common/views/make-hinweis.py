#!/usr/bin/env python3
# Writes the 367 x 206 picture of the views' notice windows: a white card
# with rounded corners, a soft shadow-free edge, a light grey gradient at the
# bottom and a blue rule under the title (the window draws the program icon
# at (29, 35) and the texts on it). Transparent outside the card.
import os
import struct
import zlib

HIER = os.path.dirname(os.path.abspath(__file__))
B, H = 367, 206
R = 10.0  # corner radius
N = 4  # samples per pixel and axis at the edges


def innen(x, y):
    # inside the rounded card of (0, 0) .. (B, H)
    cx = min(max(x, R), B - R)
    cy = min(max(y, R), H - R)
    return (x - cx) ** 2 + (y - cy) ** 2 <= R * R


def deckung(px, py):
    if R < px < B - R - 1 or R < py < H - R - 1:
        return 1.0
    n = 0
    for sy in range(N):
        for sx in range(N):
            n += innen(px + (sx + 0.5) / N, py + (sy + 0.5) / N)
    return n / (N * N)


def farbe(px, py):
    # border 1 px grey, gradient from white to light grey, blue rule
    rand = px < 1 or py < 1 or px >= B - 1 or py >= H - 1
    t = py / (H - 1)
    g = 255 - int(22 * t * t)
    rgb = (g, g, min(255, g + 4))
    if 80 <= px < 330 and 86 <= py < 88:
        rgb = (38, 116, 232)
    if rand:
        rgb = (150, 160, 175)
    return rgb


def zeile(py):
    out = bytearray(b'\x00')
    for px in range(B):
        a = deckung(px, py)
        if a <= 0:
            out += b'\x00\x00\x00\x00'
            continue
        r, g, b = farbe(px, py)
        if a < 1:
            r, g, b = 150, 160, 175  # the rounded edge
        out += bytes((r, g, b, int(255 * a + 0.5)))
    return bytes(out)


def chunk(art, daten):
    return struct.pack('>I', len(daten)) + art + daten + struct.pack('>I', zlib.crc32(art + daten) & 0xFFFFFFFF)


roh = b''.join(zeile(py) for py in range(H))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', B, H, 8, 6, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(roh, 9)) + chunk(b'IEND', b'')
with open(os.path.join(HIER, 'hinweis_300.png'), 'wb') as f:
    f.write(png)
