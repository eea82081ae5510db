#!/usr/bin/env python3
# Writes the tray icons of a tester (16 x 16 and 32 x 32): the hand-held tester
# with its bus plug, screen and light; green for a tester, blue as the tray
# program's own icon.
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'resources', 'common'))
from icon16 import circle, polygon, rounded, write_layers  # noqa: E402

EDGE = (30, 36, 48)
BODY = (72, 84, 104)
PLUG = (150, 156, 166)
KEY = (190, 196, 206)


def square_wave(x0, x1, y_high, y_low, edges):
    # the bus signal on the screen, one pixel wide: low from x0, a step at each
    # of the edges (pixel columns), high and low in turn, up to x1
    def test(x, y):
        if not (x0 <= x < x1):
            return False
        if any(e <= x < e + 1 for e in edges):
            return y_high <= y < y_low + 1
        level = y_high if sum(x >= e + 1 for e in edges) % 2 else y_low
        return level <= y < level + 1
    return test


def tester(name, screen, trace, light):
    # drawn on the pixel grid of 16 x 16, so that the small icon stays sharp
    layers = [
        (EDGE, polygon((4, 0), (12, 0), (11, 3), (5, 3))),
        (PLUG, polygon((5, 1), (11, 1), (10.7, 2), (5.3, 2))),
        (EDGE, rounded(2, 3, 14, 16, 1.5)),
        (BODY, rounded(3, 4, 13, 15, 1)),
        (EDGE, rounded(4, 5, 12, 11, 0.5)),
        (screen, rounded(5, 6, 11, 10, 0.25)),
        (trace, square_wave(5, 11, 6, 8, (6, 8, 10))),
        (EDGE, circle(6, 13, 1.8)),
        (light, circle(6, 13, 1.25)),
        (KEY, rounded(9, 12, 12, 14, 0.4)),
    ]
    write_layers(os.path.join(HERE, name), layers, sizes=(32, 16))


tester('TrayTester.ico', (170, 230, 170), (20, 110, 30), (40, 210, 60))  # a tester
tester(os.path.join('..', '..', 'resources', 'common', 'VELKTray.ico'), (190, 215, 245), (30, 80, 160), (70, 140, 235))  # the program
