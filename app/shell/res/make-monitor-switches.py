#!/usr/bin/env python3
# Writes the info bar's two monitoring switches, on and off (32 x 32,
# transparent): bus-load recording (a bar chart; buslast_ein.png,
# buslast_aus.png) and error-frame counting (a flash; errorframes_ein.png,
# errorframes_aus.png). The "off" picture is grey. Run once after changing
# them; the PNGs are kept in the repository.
import os
import struct
import sys
import zlib

HIER = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HIER, "..", "..", "..", "tools", "skins"))
from skinlib import point_in_polygon  # noqa: E402

GROESSE = 32
SAMPLES = 4
GRAU = (150, 150, 150)


def balken():
    # Four bars rising to the right on a base line.
    formen = []
    for i, h in enumerate((9, 15, 21, 27)):
        x0 = 3 + i * 7
        formen.append([(x0, 29 - h), (x0 + 5, 29 - h), (x0 + 5, 29), (x0, 29)])
    formen.append([(1, 29.5), (31, 29.5), (31, 31), (1, 31)])
    return formen


def blitz():
    return [[(19, 1), (6, 18), (14, 18), (10, 31), (26, 12), (17, 12), (22, 1)]]


def bild(formen, farbe_oben, farbe_unten):
    zeilen = b''
    for py in range(GROESSE):
        zeilen += b'\x00'
        t = py / (GROESSE - 1)
        farbe = tuple(round(o + (u - o) * t) for o, u in zip(farbe_oben, farbe_unten))
        for px in range(GROESSE):
            treffer = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
                    if any(point_in_polygon(x, y, f) for f in formen):
                        treffer += 1
            a = round(255 * treffer / (SAMPLES * SAMPLES))
            zeilen += bytes(farbe + (a,))
    return zeilen


def png(datei, roh):
    def chunk(typ, daten):
        return struct.pack('>I', len(daten)) + typ + daten + struct.pack('>I', zlib.crc32(typ + daten) & 0xFFFFFFFF)

    kopf = struct.pack('>IIBBBBB', GROESSE, GROESSE, 8, 6, 0, 0, 0)
    with open(os.path.join(HIER, datei), 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', kopf) + chunk(b'IDAT', zlib.compress(roh, 9)) + chunk(b'IEND', b''))


def main():
    png('buslast_ein.png', bild(balken(), (90, 200, 90), (20, 120, 40)))
    png('buslast_aus.png', bild(balken(), GRAU, GRAU))
    png('errorframes_ein.png', bild(blitz(), (255, 190, 40), (220, 60, 20)))
    png('errorframes_aus.png', bild(blitz(), GRAU, GRAU))


if __name__ == '__main__':
    main()
