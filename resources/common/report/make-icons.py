#!/usr/bin/env python3
# Writes the icons of the measurement kinds (16 x 16, 32 bits with alpha):
# 236 standard measurement, 237 quality level, 238 signal/noise margin,
# 255 online trigger.
import os
import struct

HIER = os.path.dirname(os.path.abspath(__file__))
WEISS = (255, 255, 255, 255)
GRAU = (90, 90, 90, 255)
HELLGRAU = (200, 200, 200, 255)
BLAU = (40, 90, 190, 255)
GRUEN = (30, 150, 60, 255)
GELB = (230, 180, 30, 255)
ROT = (200, 40, 40, 255)


def ico(name, zeichne):
    px = [[(0, 0, 0, 0)] * 16 for _ in range(16)]
    zeichne(px)
    rows = b''
    for y in range(15, -1, -1):
        for x in range(16):
            r, g, b, a = px[y][x]
            rows += bytes((b, g, r, a))
    mask = b'\x00\x00\x00\x00' * 16
    bih = struct.pack('<IiiHHIIiiII', 40, 16, 32, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    data = bih + rows + mask
    head = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 32, len(data), 22)
    open(os.path.join(HIER, name), 'wb').write(head + data)


def rect(px, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c


def rahmen(px):
    rect(px, 1, 1, 14, 14, GRAU)
    rect(px, 2, 2, 13, 13, WEISS)


def standard(px):
    rahmen(px)
    for y in (4, 7, 10):
        rect(px, 4, y, 11, y, HELLGRAU)


def qualitaet(px):
    rahmen(px)
    rect(px, 3, 8, 4, 12, GRUEN)
    rect(px, 6, 5, 7, 12, GRUEN)
    rect(px, 9, 9, 10, 12, GELB)
    rect(px, 12, 4, 12, 12, GRUEN)


def stoerabstand(px):
    rahmen(px)
    # a square wave with its band
    rect(px, 3, 10, 5, 10, BLAU)
    rect(px, 5, 4, 5, 10, BLAU)
    rect(px, 5, 4, 9, 4, BLAU)
    rect(px, 9, 4, 9, 10, BLAU)
    rect(px, 9, 10, 12, 10, BLAU)
    rect(px, 3, 7, 12, 7, HELLGRAU)


def onlinetrigger(px):
    rahmen(px)
    rect(px, 3, 10, 12, 10, GRAU)
    # the trigger mark: a red arrow down to the line
    rect(px, 7, 3, 8, 7, ROT)
    rect(px, 5, 7, 10, 7, ROT)
    rect(px, 6, 8, 9, 8, ROT)
    rect(px, 7, 9, 8, 9, ROT)


ico('messart_236.ico', standard)
ico('messart_237.ico', qualitaet)
ico('messart_238.ico', stoerabstand)
ico('messart_255.ico', onlinetrigger)
