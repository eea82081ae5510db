#!/usr/bin/env python3
# Writes the about box's update mark (update_mark.png, 112 x 28, transparent):
# an amber glow around the place of an update button, shown behind the
# button while the tester needs that update. Run once after changing it; the
# PNG is kept in the repository.
import os
import struct
import zlib

HIER = os.path.dirname(os.path.abspath(__file__))
BREITE, HOEHE = 112, 28
RAND = 4          # glow width outside the button
RADIUS = 3.0      # the button's corner radius
FARBE = (245, 160, 20)
SAMPLES = 4


def abstand(x, y):
    # Distance of a point outside the button's rounded rectangle from it (0 inside).
    x0, y0, x1, y1 = RAND + RADIUS, RAND + RADIUS, BREITE - RAND - RADIUS, HOEHE - RAND - RADIUS
    dx = max(x0 - x, 0.0, x - x1)
    dy = max(y0 - y, 0.0, y - y1)
    return max((dx * dx + dy * dy) ** 0.5 - RADIUS, 0.0)


def alpha(px, py):
    summe = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            d = abstand(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            # Full at the button's edge, fading to nothing RAND pixels out;
            # inside the button nothing (the button covers it).
            summe += 0.0 if d <= 0.0 else max(0.0, 1.0 - d / RAND) ** 1.5
    return round(255 * summe / (SAMPLES * SAMPLES))


def main():
    roh = b''
    for y in range(HOEHE):
        roh += b'\x00'
        for x in range(BREITE):
            roh += bytes(FARBE) + bytes((alpha(x, y),))

    def chunk(typ, daten):
        return struct.pack('>I', len(daten)) + typ + daten + struct.pack('>I', zlib.crc32(typ + daten))

    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', BREITE, HOEHE, 8, 6, 0, 0, 0))
           + chunk(b'IDAT', zlib.compress(roh, 9)) + chunk(b'IEND', b''))
    with open(os.path.join(HIER, 'update_mark.png'), 'wb') as f:
        f.write(png)


if __name__ == '__main__':
    main()
