#!/usr/bin/env python3
# Writes the connector pictures of the wiring-test result (120 x 120 PNGs,
# transparent background): each connector seen on its pins, the pins that
# carry a line of the cable drawn in the line's colour, with their labels.
# Run once after changing a picture; the PNGs are kept in the repository.
import math
import os
import struct
import sys
import zlib

HIER = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HIER, '..', '..', 'resources', 'common'))
from icon16 import SAMPLES, circle, polygon, ring, samples  # noqa: E402

GROESSE = 120

# Lines of the cable: CAN_H, CAN_L, CAN_SHLD, CAN_V+, CAN_V-.
LEITUNG = [(235, 190, 40), (60, 160, 70), (150, 150, 150), (210, 50, 45), (45, 95, 200)]
GEHAEUSE = (95, 95, 100)
GEHAEUSE_HELL = (175, 175, 180)
ISOLATOR = (40, 40, 45)
FREI = (215, 215, 215)
UMRISS = (20, 20, 20)
WEISS = (255, 255, 255)
SCHWARZ = (0, 0, 0)

# 5 x 7 glyphs of the pin labels, one string per row, '#' set.
GLYPHEN = {
    '1': ['..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    '2': ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
    '3': ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    '4': ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
    '5': ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
    '6': ['..##.', '.#...', '#....', '####.', '#...#', '#...#', '.###.'],
    '7': ['#####', '....#', '...#.', '..#..', '.#...', '.#...', '.#...'],
    '8': ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'],
    '9': ['.###.', '#...#', '#...#', '.####', '....#', '...#.', '.##..'],
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'B': ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'D': ['####.', '#...#', '#...#', '#...#', '#...#', '#...#', '####.'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'F': ['#####', '#....', '#....', '####.', '#....', '#....', '#....'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.###.'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'J': ['..###', '...#.', '...#.', '...#.', '...#.', '#..#.', '.##..'],
}


class Bild:
    def __init__(self):
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * GROESSE for _ in range(GROESSE)]

    def fuelle(self, test, box, farbe, deckung=1.0):
        # Paints the shape test(x, y) (inside the box x0, y0, x1, y1) over what is there.
        x0, y0, x1, y1 = box
        for py in range(max(0, int(y0)), min(GROESSE, int(math.ceil(y1)) + 1)):
            for px in range(max(0, int(x0)), min(GROESSE, int(math.ceil(x1)) + 1)):
                n = sum(1 for x, y in samples(px, py) if test(x, y))
                if n:
                    self.ueber(px, py, farbe, deckung * n / (SAMPLES * SAMPLES))

    def ueber(self, px, py, farbe, a):
        r, g, b, alt = self.px[py][px]
        neu = a + alt * (1 - a)
        if neu > 0:
            mische = lambda c, d: (c * a + d * alt * (1 - a)) / neu
            self.px[py][px] = (mische(farbe[0], r), mische(farbe[1], g), mische(farbe[2], b), neu)

    def kreis(self, cx, cy, r, farbe):
        self.fuelle(circle(cx, cy, r), (cx - r, cy - r, cx + r, cy + r), farbe)

    def ring(self, cx, cy, r, d, farbe):
        self.fuelle(ring(cx, cy, r, d), (cx - r, cy - r, cx + r, cy + r), farbe)

    def rechteck(self, x0, y0, x1, y1, farbe, rund=0.0):
        def innen(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            dx = max(x0 + rund - x, 0, x - (x1 - rund))
            dy = max(y0 + rund - y, 0, y - (y1 - rund))
            return dx * dx + dy * dy <= rund * rund
        self.fuelle(innen, (x0, y0, x1, y1), farbe)

    def vieleck(self, pts, farbe):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.fuelle(polygon(*pts), (min(xs), min(ys), max(xs), max(ys)), farbe)

    def text(self, cx, cy, s, farbe, mass=1):
        # Centred on (cx, cy); one glyph pixel is mass x mass pixels.
        breite = (6 * len(s) - 1) * mass
        x0, y0 = int(round(cx - breite / 2)), int(round(cy - 7 * mass / 2))
        for i, ch in enumerate(s):
            for zy, zeile in enumerate(GLYPHEN[ch]):
                for zx, z in enumerate(zeile):
                    if z == '#':
                        for my in range(mass):
                            for mx in range(mass):
                                x, y = x0 + (6 * i + zx) * mass + mx, y0 + zy * mass + my
                                if 0 <= x < GROESSE and 0 <= y < GROESSE:
                                    self.ueber(x, y, farbe, 1.0)

    def pin(self, cx, cy, r, leitung, name):
        # A pin in the colour of its line (None: not wired) with its label on it.
        self.kreis(cx, cy, r + 1, UMRISS)
        self.kreis(cx, cy, r, FREI if leitung is None else LEITUNG[leitung])
        self.text(cx, cy, name, WEISS if leitung in (3, 4) else SCHWARZ)

    def schreibe(self, name):
        roh = b''
        for zeile in self.px:
            roh += b'\x00' + bytes(v for r, g, b, a in zeile
                                   for v in (int(r + 0.5), int(g + 0.5), int(b + 0.5), int(255 * a + 0.5)))

        def chunk(typ, daten):
            return struct.pack('>I', len(daten)) + typ + daten + struct.pack('>I', zlib.crc32(typ + daten))
        png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', GROESSE, GROESSE, 8, 6, 0, 0, 0))
               + chunk(b'IDAT', zlib.compress(roh, 9)) + chunk(b'IEND', b''))
        with open(os.path.join(HIER, name), 'wb') as f:
            f.write(png)


def belegung(pins):
    # pins: the labels of CAN_H, CAN_L, CAN_SHLD, CAN_V+, CAN_V- -> label: line
    return {p: i for i, p in enumerate(pins) if p}


def rundstecker(name, pins, lagen, r_gehaeuse, r_pin, nase=True):
    # A round connector: thread ring, insulator, the pins at their places.
    b = Bild()
    wo = belegung(pins)
    b.kreis(60, 60, r_gehaeuse, GEHAEUSE)
    b.ring(60, 60, r_gehaeuse, 3, GEHAEUSE_HELL)
    b.kreis(60, 60, r_gehaeuse - 7, ISOLATOR)
    if nase:  # coding key at the top
        b.rechteck(55, 60 - r_gehaeuse + 3, 65, 60 - r_gehaeuse + 11, GEHAEUSE)
    for label, (x, y) in lagen.items():
        b.pin(60 + x, 60 + y, r_pin, wo.get(label), label)
    b.schreibe(name)


def polar(r, grad):
    w = math.radians(grad)
    return (r * math.sin(w), -r * math.cos(w))


# 307 D-Sub 9, male, seen on the pins: 1..5 above, 6..9 below.
b = Bild()
wo = belegung(['7', '2', '5', '9', '6'])
b.vieleck([(4, 34), (116, 34), (104, 86), (16, 86)], GEHAEUSE_HELL)
b.vieleck([(12, 40), (108, 40), (98, 80), (22, 80)], ISOLATOR)
for i in range(5):
    b.pin(26 + 17 * i, 51, 6.5, wo.get(str(i + 1)), str(i + 1))
for i in range(4):
    b.pin(34.5 + 17 * i, 69, 6.5, wo.get(str(i + 6)), str(i + 6))
b.schreibe('bild307.png')

# 305 Open style: a five-way screw terminal block, 1..5 from left to right.
b = Bild()
wo = belegung(['4', '2', '3', '5', '1'])
b.rechteck(4, 30, 116, 92, (40, 110, 60), 4)
for i in range(5):
    x = 16 + 22 * i
    b.rechteck(x - 9, 36, x + 9, 58, (200, 200, 200), 2)
    b.kreis(x, 47, 7, (120, 120, 125))
    b.rechteck(x - 6, 45.8, x + 6, 48.2, (60, 60, 60))
    b.rechteck(x - 8, 64, x + 8, 86, UMRISS, 2)
    leitung = wo.get(str(i + 1))
    b.rechteck(x - 7, 65, x + 7, 85, FREI if leitung is None else LEITUNG[leitung], 2)
    b.text(x, 75, str(i + 1), WEISS if leitung in (3, 4) else SCHWARZ)
b.schreibe('bild305.png')

# 306 M12, five pins, A-coded: 1..4 on a circle, 5 in the middle.
rundstecker('bild306.png', ['4', '5', '1', '2', '3'],
            {'1': polar(22, 225), '2': polar(22, 135), '3': polar(22, 45), '4': polar(22, 315), '5': (0, 0)}, 50, 8)

# 332 7/8 inch mini: larger, 1..4 on a circle, 5 in the middle.
rundstecker('bild332.png', ['4', '5', '1', '2', '3'],
            {'1': polar(25, 240), '2': polar(25, 120), '3': polar(25, 60), '4': polar(25, 300), '5': (0, 0)}, 56, 9)

# 342 J1939-11 (shielded): three pins in a row of a round housing.
rundstecker('bild342.png', ['3', '1', '2', '', ''], {'1': (-22, 6), '2': (0, 6), '3': (22, 6)}, 50, 9)

# 341 J1939-13 diagnostic: nine pins A..J, A and B in the middle row.
rundstecker('bild341.png', ['C', 'D', 'E', 'B', 'A'],
            {'A': (-13, 0), 'B': (13, 0), 'C': polar(30, 180), 'D': polar(30, 225), 'E': polar(30, 270),
             'F': polar(30, 315), 'G': polar(30, 45), 'H': polar(30, 90), 'J': polar(30, 135)}, 56, 7.5)
