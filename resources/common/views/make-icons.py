#!/usr/bin/env python3
# Writes the 16 x 16 icons of the measurement views (buttons and the trigger
# symbol of the status bar): shapes sampled 4 x 4 per pixel for smooth edges.
import os
import sys

HIER = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HIER))
from icon16 import circle, polygon, ring, write_layers  # noqa: E402


def schreibe(name, ebenen):
    write_layers(os.path.join(HIER, name), ebenen)


def rechteck(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


DUNKEL = (60, 60, 60)
GRAU = (150, 150, 150)
WEISS = (255, 255, 255)
ROT = (205, 35, 35)
GELB = (250, 200, 30)
GRUEN = (35, 150, 60)
BLAU = (40, 95, 190)
KUPFER = (190, 110, 40)

# The trigger symbol: a lightning bolt in a ring; 162 idle (grey), 164 the flash (yellow on red).
BLITZ = polygon((9.5, 2), (4.5, 9), (7.8, 9), (6.5, 14), (11.5, 7), (8.2, 7))
schreibe('icon_162.ico', [(WEISS, circle(8, 8, 7.5)), (GRAU, ring(8, 8, 7.5, 1.2)), (GRAU, BLITZ)])
schreibe('icon_164.ico', [(ROT, circle(8, 8, 7.5)), (DUNKEL, ring(8, 8, 7.5, 1)), (GELB, BLITZ)])
# 234 wiring test: a plug with two copper pins on a cable.
schreibe('icon_234.ico', [(DUNKEL, rechteck(1, 7, 6, 9)), (BLAU, rechteck(5, 4, 11, 12)),
                          (KUPFER, rechteck(11, 5.5, 15, 6.8)), (KUPFER, rechteck(11, 9.2, 15, 10.5))])
# 258 take over: a green check mark on a white sheet.
schreibe('icon_258.ico', [(GRAU, rechteck(2, 1, 12, 15)), (WEISS, rechteck(3, 2, 11, 14)),
                          (GRUEN, polygon((4, 8), (6.5, 10.5), (13.5, 3), (15, 4.5), (6.5, 13.5), (2.5, 9.5)))])
# 295 baud-rate scan: a square wave under a magnifier.
WELLE = [rechteck(0.5, 11, 3.5, 12), rechteck(2.5, 5, 3.5, 12), rechteck(2.5, 5, 7, 6), rechteck(6, 5, 7, 12),
         rechteck(6, 11, 10, 12)]
schreibe('icon_295.ico', [(BLAU, w) for w in WELLE] + [(DUNKEL, polygon((11, 10), (12.2, 8.8), (15.6, 12.6), (14.4, 13.8))),
                                                      (DUNKEL, ring(9.5, 6.5, 4.5, 1.3))])
# 313 stop: a red octagon with a white bar.
ACHT = polygon((5.2, 1), (10.8, 1), (15, 5.2), (15, 10.8), (10.8, 15), (5.2, 15), (1, 10.8), (1, 5.2))
schreibe('icon_313.ico', [(ROT, ACHT), (WEISS, rechteck(4, 7, 12, 9))])
