#!/usr/bin/env python3
# Writes the program icon of VELK (32 x 32 and 16 x 16): a blue tile with the
# two wires of a CAN bus: together while a bit is recessive, apart while
# it is dominant.
import os

from icon16 import rounded, write_layers

HERE = os.path.dirname(os.path.abspath(__file__))

EDGE = (16, 44, 92)
TILE = (36, 92, 170)
HIGH = (255, 255, 255)
LOW = (250, 200, 60)


def bus_line(x0, x1, rest, apart, edges, width):
    # one wire of the bus from x0 to x1: at rest while a bit is recessive,
    # moved apart by `apart` while it is dominant; the bits change at the edges
    def level(x):
        dominant = sum(x >= e for e in edges) % 2
        return rest + (apart if dominant else 0)

    def test(x, y):
        if not (x0 <= x <= x1):
            return False
        if abs(y - level(x)) <= width / 2:
            return True
        if any(abs(x - e) <= width / 2 for e in edges):
            return min(rest, rest + apart) - width / 2 <= y <= max(rest, rest + apart) + width / 2
        return False
    return test


EDGES = (5.5, 10.5)
write_layers(os.path.join(HERE, 'VELK.ico'), [
    (EDGE, rounded(0.5, 0.5, 15.5, 15.5, 3)),
    (TILE, rounded(1.5, 1.5, 14.5, 14.5, 2.2)),
    (LOW, bus_line(2, 14, 7.5, 3, EDGES, 1)),
    (HIGH, bus_line(2, 14, 7.5, -3, EDGES, 1)),
], sizes=(32, 16))
