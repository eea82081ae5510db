#!/usr/bin/env python3
# Writes the icons of the measurement kinds (16 x 16, 32 bits with alpha):
# 236 standard measurement, 237 quality level, 238 signal/noise margin,
# 255 online trigger.
import os
import sys

HIER = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HIER))
from icon16 import ico, rect  # noqa: E402

WEISS = (255, 255, 255, 255)
GRAU = (90, 90, 90, 255)
HELLGRAU = (200, 200, 200, 255)
BLAU = (40, 90, 190, 255)
GRUEN = (30, 150, 60, 255)
GELB = (230, 180, 30, 255)
ROT = (200, 40, 40, 255)


def framed(*rects):
    # a white sheet with a grey frame, then the rectangles (x0, y0, x1, y1, colour) in order
    def draw(px):
        rect(px, 1, 1, 14, 14, GRAU)
        rect(px, 2, 2, 13, 13, WEISS)
        for x0, y0, x1, y1, c in rects:
            rect(px, x0, y0, x1, y1, c)
    return draw


# standard: three text lines
ico(HIER, 'messart_236.ico', framed(*[(4, y, 11, y, HELLGRAU) for y in (4, 7, 10)]))
# quality level: four bars
ico(HIER, 'messart_237.ico', framed((3, 8, 4, 12, GRUEN), (6, 5, 7, 12, GRUEN), (9, 9, 10, 12, GELB),
                                    (12, 4, 12, 12, GRUEN)))
# signal/noise margin: a square wave with its band
ico(HIER, 'messart_238.ico', framed((3, 10, 5, 10, BLAU), (5, 4, 5, 10, BLAU), (5, 4, 9, 4, BLAU),
                                    (9, 4, 9, 10, BLAU), (9, 10, 12, 10, BLAU), (3, 7, 12, 7, HELLGRAU)))
# online trigger: the line and a red arrow down to it
ico(HIER, 'messart_255.ico', framed((3, 10, 12, 10, GRAU), (7, 3, 8, 7, ROT), (5, 7, 10, 7, ROT), (6, 8, 9, 8, ROT),
                                    (7, 9, 8, 9, ROT)))

# Pages of the export sheet: 340 CSV file (a table), 339 graphics (a picture).
HIMMEL = (150, 200, 240, 255)
SONNE = (250, 210, 40, 255)
ico(HIER, 'export_340.ico', framed((2, 2, 13, 4, GRUEN), *[(2, y, 13, y, HELLGRAU) for y in (7, 10)],
                                   (6, 5, 6, 13, HELLGRAU), (10, 5, 10, 13, HELLGRAU)))
ico(HIER, 'export_339.ico', framed((2, 2, 13, 13, HIMMEL), (10, 4, 11, 5, SONNE), (2, 10, 13, 13, GRUEN),
                                   (4, 9, 8, 9, GRUEN), (5, 8, 7, 8, GRUEN)))
