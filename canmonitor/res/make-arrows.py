#!/usr/bin/env python3
# Writes the 16 x 16 icons of the filter page's move buttons: one arrow head
# moves the selected identifiers, two move all of them.
import os
import sys

HIER = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HIER, '..', '..', 'resources', 'common'))
from icon16 import polygon, write_layers  # noqa: E402

BLAU = (35, 85, 170)
RAND = (20, 45, 100)


def spitze(x0, rechts):
    # an arrow head 6.5 pixels wide from x0, pointing right or left
    if rechts:
        return polygon((x0, 2.5), (x0 + 6.5, 8), (x0, 13.5))
    return polygon((x0 + 6.5, 2.5), (x0, 8), (x0 + 6.5, 13.5))


def innen(x0, rechts):
    if rechts:
        return polygon((x0 + 1, 4.6), (x0 + 5, 8), (x0 + 1, 11.4))
    return polygon((x0 + 5.5, 4.6), (x0 + 1.5, 8), (x0 + 5.5, 11.4))


def pfeile(name, starts, rechts):
    ebenen = []
    for x0 in starts:
        ebenen += [(RAND, spitze(x0, rechts)), (BLAU, innen(x0, rechts))]
    write_layers(os.path.join(HIER, name), ebenen)


pfeile('icon_330.ico', [4.75], True)  # accept the selected
pfeile('icon_331.ico', [4.75], False)  # filter out the selected
pfeile('icon_328.ico', [1.5, 8], False)  # filter out all
pfeile('icon_329.ico', [1.5, 8], True)  # accept all
