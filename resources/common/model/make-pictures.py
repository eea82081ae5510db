#!/usr/bin/env python3
# Writes the pictures of the project dialogs and panes: button icons, the scan
# header bitmap, the two scan animations, the CAN-type logo metafiles and the
# edge symbols of the test record.
import math
import os
import struct
import sys

HIER = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HIER))
from icon16 import ico, rect  # noqa: E402


def pfeil(px, hoch, c):
    for i in range(6):
        y = 2 + i if hoch else 13 - i
        rect(px, 7 - i, y, 8 + i, y, c)
    rect(px, 6, 8 if hoch else 2, 9, 13 if hoch else 7, c)


BLAU = (40, 90, 190, 255)
GRUEN = (30, 150, 60, 255)
ROT = (200, 40, 40, 255)
GRAU = (90, 90, 90, 255)
GELB = (230, 180, 30, 255)


def plus(px):
    rect(px, 2, 3, 11, 12, BLAU)
    rect(px, 3, 4, 10, 11, (255, 255, 255, 255))
    rect(px, 11, 1, 12, 8, GRUEN)
    rect(px, 8, 4, 15, 5, GRUEN)


def kreuz(px):
    for i in range(12):
        rect(px, 2 + i, 2 + i, 3 + i, 2 + i, ROT)
        rect(px, 13 - i, 2 + i, 14 - i, 2 + i, ROT)


def stift(px):
    for i in range(10):
        rect(px, 3 + i, 12 - i, 4 + i, 13 - i, GELB)
    rect(px, 2, 13, 3, 14, GRAU)


def idtyp(px):
    rect(px, 1, 4, 14, 11, GRAU)
    rect(px, 2, 5, 13, 10, (255, 255, 255, 255))
    rect(px, 4, 6, 5, 9, BLAU)
    rect(px, 8, 6, 11, 9, GRUEN)


def ident(px):
    rect(px, 1, 4, 14, 11, BLAU)
    rect(px, 4, 6, 5, 9, (255, 255, 255, 255))
    rect(px, 8, 6, 11, 6, (255, 255, 255, 255))
    rect(px, 8, 9, 11, 9, (255, 255, 255, 255))
    rect(px, 8, 6, 8, 9, (255, 255, 255, 255))


def scan(px):
    for w in range(0, 360, 10):
        x = int(7.5 + 6 * math.cos(math.radians(w)))
        y = int(7.5 + 6 * math.sin(math.radians(w)))
        px[y][x] = BLAU
    rect(px, 7, 3, 8, 8, GRUEN)


ico(HIER, 'icon_215.ico', lambda p: pfeil(p, False, BLAU))
ico(HIER, 'icon_219.ico', lambda p: pfeil(p, True, BLAU))
ico(HIER, 'icon_225.ico', ident)
ico(HIER, 'icon_227.ico', idtyp)
ico(HIER, 'icon_231.ico', kreuz)
ico(HIER, 'icon_233.ico', plus)
ico(HIER, 'icon_235.ico', stift)
ico(HIER, 'icon_294.ico', scan)


def bmp24(name, w, h, farbe):
    stride = (w * 3 + 3) & ~3
    rows = b''
    for y in range(h - 1, -1, -1):
        row = b''
        for x in range(w):
            r, g, b = farbe(x, y)
            row += bytes((b, g, r))
        rows += row + b'\x00' * (stride - w * 3)
    bih = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    bfh = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(rows), 0, 0, 54)
    open(os.path.join(HIER, name), 'wb').write(bfh + bih + rows)


# Header of the scan dialogs: a blue band fading to white.
bmp24('scan_240.bmp', 400, 72, lambda x, y: (int(255 - 180 * (1 - x / 400)), int(255 - 130 * (1 - x / 400)), 255))


def avi(name, w, h, frames, bild):
    # Uncompressed 8-bit frames with a grey-blue palette.
    pal = b''.join(bytes((min(255, 120 + i), min(255, 60 + i), i // 2, 0)) for i in range(256))
    stride = (w + 3) & ~3
    bilder = []
    for f in range(frames):
        daten = bytearray()
        for y in range(h - 1, -1, -1):
            for x in range(w):
                daten.append(bild(f, x, y))
            daten += b'\x00' * (stride - w)
        bilder.append(bytes(daten))
    groesse = stride * h

    def chunk(fcc, data):
        return fcc + struct.pack('<I', len(data)) + data + (b'\x00' if len(data) % 2 else b'')

    def liste(typ, data):
        return b'LIST' + struct.pack('<I', len(data) + 4) + typ + data

    avih = struct.pack('<IIIIIIIIII4I', 125000, groesse * 8, 0, 0x10, frames, 0, 1, groesse, w, h, 0, 0, 0, 0)
    strh = struct.pack('<4s4sIHHIIIIIIIIhhhh', b'vids', b'DIB ', 0, 0, 0, 0, 1, 8, 0, frames, groesse,
                       0xFFFFFFFF, 0, 0, 0, w, h)
    strf = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, groesse, 0, 0, 256, 256) + pal
    hdrl = liste(b'hdrl', chunk(b'avih', avih) + liste(b'strl', chunk(b'strh', strh) + chunk(b'strf', strf)))
    movi_daten = b''
    idx = b''
    pos = 4
    for b in bilder:
        idx += struct.pack('<4sIII', b'00db', 0x10, pos, len(b))
        c = chunk(b'00db', b)
        movi_daten += c
        pos += len(c)
    movi = liste(b'movi', movi_daten)
    inhalt = b'AVI ' + hdrl + movi + chunk(b'idx1', idx)
    open(os.path.join(HIER, name), 'wb').write(b'RIFF' + struct.pack('<I', len(inhalt)) + inhalt)


W, H = 60, 44


def radar(f, x, y):
    # A sweeping beam over a bus line (node scan).
    cx, cy = W // 2, H // 2
    d = math.hypot(x - cx, y - cy)
    if abs(y - (H - 6)) <= 1:
        return 40
    if d > 18:
        return 255
    w = (math.degrees(math.atan2(y - cy, x - cx)) - f * 45) % 360
    if w < 40:
        return int(60 + w * 3)
    return 230 if int(d) % 6 else 120


def welle(f, x, y):
    # A square wave running through (baud-rate scan).
    t = (x + f * 6) % 24
    hoch = t < 12
    yl = 10 if hoch else H - 10
    if abs(y - yl) <= 1 or (t in (0, 12) and 10 <= y <= H - 10):
        return 30
    return 255


avi('scan_250.avi', W, H, 8, radar)
avi('scan_242.avi', W, H, 8, welle)


# Advance widths of Arial bold in 1/1000 em for the letters of the logos.
BREITEN = {'C': 722, 'A': 722, 'N': 722, 'D': 722, 'J': 556, 'o': 611, 'p': 611, 'e': 556, 'n': 611,
           'v': 556, 'i': 278, 'c': 556, 't': 333, '1': 556, '9': 556, '3': 556}


def schreibe_wmf(name, recs, nObjekte, groesste, rechts, unten, inch):
    # The records with their end record, behind the metafile header and the
    # placeable header (box 0, 0 .. rechts, unten in units of 1/inch inch).
    recs += struct.pack('<IH', 3, 0)         # end
    nWords = 9 + len(recs) // 2
    header = struct.pack('<HHHIHIH', 1, 9, 0x0300, nWords, nObjekte, groesste, 0)
    apm = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, rechts, unten, inch, 0)
    chk = 0
    for (w,) in struct.iter_unpack('<H', apm[:20]):
        chk ^= w
    apm += struct.pack('<H', chk)
    open(os.path.join(HIER, name), 'wb').write(apm + header + recs)


def wmf(name, text, farbe):
    # Placeable Windows metafile: a coloured rounded frame with the type's name.
    recs = b''

    def rec(fn, *words):
        nonlocal recs
        recs += struct.pack('<IH', 3 + len(words), fn) + struct.pack('<%dH' % len(words), *[w & 0xFFFF for w in words])

    r, g, b = farbe
    rec(0x020B, 0, 0)                        # SetWindowOrg
    rec(0x020C, 290, 1000)                   # SetWindowExt (y, x)
    rec(0x02FC, 0, r | (g << 8), b, 0)       # CreateBrushIndirect
    rec(0x012D, 0)                           # SelectObject brush
    rec(0x02FA, 0, 20, 0, r // 2 | ((g // 2) << 8), b // 2)  # CreatePenIndirect
    rec(0x012D, 1)                           # SelectObject pen
    rec(0x061C, 80, 80, 270, 980, 20, 20)    # RoundRect
    face = b'Arial'.ljust(32, b'\x00')
    lf = struct.pack('<hhhhhBBBBBBBB', -150, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0) + face
    recs += struct.pack('<IH', 3 + len(lf) // 2, 0x02FB) + lf   # CreateFontIndirect
    rec(0x012D, 2)                           # SelectObject font
    rec(0x0209, 0xFFFF, 0x00FF)              # SetTextColor white
    rec(0x0102, 1)                           # SetBkMode transparent
    rec(0x012E, 6)                           # SetTextAlign TA_CENTER
    # ExtTextOut with the advance of every letter given (Arial bold widths at
    # this height): a player that scales the font on its own cannot spread
    # the letters or run past the frame.
    t = text.encode('cp1252')
    tp = t + (b'\x00' if len(t) % 2 else b'')
    dx = [round(BREITEN[c] * 150 / 1000) for c in text]
    assert sum(dx) < 860, text
    words = struct.pack('<hhhH', 60, 500, len(t), 0) + tp + struct.pack('<%dh' % len(dx), *dx)
    recs += struct.pack('<IH', 3 + len(words) // 2, 0x0A32) + words
    schreibe_wmf(name, recs, 3, 3 + len(lf) // 2, 1000, 290, 1440)


wmf('logo_194.wmf', 'CAN', (200, 30, 40))
wmf('logo_190.wmf', 'CANopen', (30, 90, 170))
wmf('logo_192.wmf', 'DeviceNet', (20, 130, 60))
wmf('logo_333.wmf', 'J1939', (220, 120, 20))


def flanke(name, steigend):
    # Placeable Windows metafile of 100 x 100 units (3 mm): a black step,
    # low then high for the rising edge, high then low for the falling one.
    recs = b''
    groesste = 0

    def rec(fn, *words):
        nonlocal recs, groesste
        recs += struct.pack('<IH', 3 + len(words), fn) + struct.pack('<%dH' % len(words), *[w & 0xFFFF for w in words])
        groesste = max(groesste, 3 + len(words))

    unten, oben = 85, 15
    a, b = (unten, oben) if steigend else (oben, unten)
    rec(0x0103, 8)                           # SetMapMode MM_ANISOTROPIC
    rec(0x020B, 0, 0)                        # SetWindowOrg
    rec(0x020C, 100, 100)                    # SetWindowExt (y, x)
    rec(0x02FA, 0, 9, 0, 0, 0)               # CreatePenIndirect: solid, 9 wide, black
    rec(0x012D, 0)                           # SelectObject pen
    punkte = [(5, a), (38, a), (62, b), (95, b)]
    rec(0x0325, len(punkte), *[v for p in punkte for v in p])  # Polyline
    schreibe_wmf(name, recs, 1, groesste, 100, 100, 847)


flanke('flanke_253.wmf', True)
flanke('flanke_254.wmf', False)
