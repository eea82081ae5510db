"""Small raster toolkit for the skin bitmaps: RGBA images with anti-aliased
shapes, gradients, BMP and PNG output. Standard library only."""

import math
import struct
import zlib

MAGENTA = (255, 0, 255)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(c1[i], c2[i], t))) for i in range(3))


def shade(c, f):
    """f > 0 lightens towards white, f < 0 darkens towards black."""
    if f >= 0:
        return mix(c, (255, 255, 255), f)
    return mix(c, (0, 0, 0), -f)



def point_in_polygon(px, py, pts):
    """Even-odd rule: whether the point lies inside the closed polygon."""
    c = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c

class Image:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def get(self, x, y):
        return self.px[y * self.w + x]

    def blend(self, x, y, rgb, a):
        """Paints rgb with coverage a (0..1) over the pixel (straight alpha)."""
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        p = self.px[y * self.w + x]
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * da * (1 - a)) / oa
        p[3] = oa * 255

    # ---- shapes (coverage by 4 x 4 supersampling) ----
    def shape(self, inside, bbox, color_at):
        x0, y0, x1, y1 = bbox
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                n = 0
                for sy in range(4):
                    for sx in range(4):
                        if inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4):
                            n += 1
                if n:
                    self.blend(x, y, color_at(x, y), n / 16.0)

    def round_rect(self, x0, y0, x1, y1, r, color_at, corners=(1, 1, 1, 1)):
        """Filled rectangle [x0,x1) x [y0,y1) with rounded corners (tl, tr, br, bl)."""

        def inside(px, py):
            if px < x0 or px > x1 or py < y0 or py > y1:
                return False
            for (cx, cy, on) in ((x0 + r, y0 + r, corners[0]), (x1 - r, y0 + r, corners[1]),
                                 (x1 - r, y1 - r, corners[2]), (x0 + r, y1 - r, corners[3])):
                if not on or r <= 0:
                    continue
                if (px < x0 + r if cx == x0 + r else px > x1 - r) and (py < y0 + r if cy == y0 + r else py > y1 - r):
                    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
            return True

        self.shape(inside, (x0, y0, x1, y1), color_at)

    def frame(self, x0, y0, x1, y1, r, rgb, width=1.0, corners=(1, 1, 1, 1)):
        """Outline of a rounded rectangle."""
        inner = (x0 + width, y0 + width, x1 - width, y1 - width, max(0, r - width))

        def inside_rr(px, py, a0, b0, a1, b1, rr):
            if px < a0 or px > a1 or py < b0 or py > b1:
                return False
            for (cx, cy, on, lx, ly) in ((a0 + rr, b0 + rr, corners[0], True, True),
                                         (a1 - rr, b0 + rr, corners[1], False, True),
                                         (a1 - rr, b1 - rr, corners[2], False, False),
                                         (a0 + rr, b1 - rr, corners[3], True, False)):
                if not on or rr <= 0:
                    continue
                if ((px < cx) if lx else (px > cx)) and ((py < cy) if ly else (py > cy)):
                    return (px - cx) ** 2 + (py - cy) ** 2 <= rr * rr
            return True

        self.shape(lambda px, py: inside_rr(px, py, x0, y0, x1, y1, r) and not inside_rr(px, py, *inner),
                   (x0, y0, x1, y1), lambda x, y: rgb)

    def polygon(self, pts, rgb):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        self.shape(lambda px, py: point_in_polygon(px, py, pts), (min(xs), min(ys), max(xs), max(ys)),
                   lambda x, y: rgb)

    def line(self, xa, ya, xb, yb, rgb, width=1.0):
        dx, dy = xb - xa, yb - ya
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln * width / 2, dx / ln * width / 2
        self.polygon([(xa + nx, ya + ny), (xb + nx, yb + ny), (xb - nx, yb - ny), (xa - nx, ya - ny)], rgb)

    def ellipse(self, cx, cy, rx, ry, color_at):
        self.shape(lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1,
                   (cx - rx, cy - ry, cx + rx, cy + ry), color_at)

    def rect(self, x0, y0, x1, y1, color_at):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, color_at(x, y), 1.0)

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                p = other.get(x, y)
                self.blend(ox + x, oy + y, p[:3], p[3] / 255.0)

    # ---- output ----
    def keyed(self, key=MAGENTA):
        """Pixels with alpha below one half become the key colour; the rest opaque."""
        out = Image(self.w, self.h)
        for i, p in enumerate(self.px):
            out.px[i] = list(key) + [255] if p[3] < 128 else [p[0], p[1], p[2], 255]
        return out

    def bmp(self, bits, premultiplied=False):
        rows = []
        for y in range(self.h - 1, -1, -1):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = (int(round(v)) for v in self.get(x, y))
                if bits == 24:
                    row += bytes((b, g, r))
                else:
                    if premultiplied:
                        r, g, b = (c * a // 255 for c in (r, g, b))
                    row += bytes((b, g, r, a))
            while len(row) % 4:
                row.append(0)
            rows.append(bytes(row))
        data = b"".join(rows)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, bits, 0, len(data), 2835, 2835, 0, 0)
        head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
        return head + info + data

    def png(self, background=(255, 255, 255)):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.get(x, y)
                a = p[3] / 255.0
                raw += bytes(int(round(p[i] * a + background[i] * (1 - a))) for i in range(3))

        def chunk(tag, body):
            return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def vgrad(y0, y1, stops):
    """Vertical gradient through (t, colour) stops between rows y0 and y1."""

    def at(x, y):
        t = 0.0 if y1 <= y0 else min(1.0, max(0.0, (y + 0.5 - y0) / float(y1 - y0)))
        for i in range(len(stops) - 1):
            (ta, ca), (tb, cb) = stops[i], stops[i + 1]
            if t <= tb:
                return mix(ca, cb, 0.0 if tb == ta else (t - ta) / (tb - ta))
        return stops[-1][1]

    return at


def hgrad(x0, x1, stops):
    g = vgrad(x0, x1, stops)
    return lambda x, y: g(y, x)


def solid(rgb):
    return lambda x, y: rgb
