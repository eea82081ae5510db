# The icon files of the resource scripts: 32 bits with alpha, an AND mask of the transparent
# pixels; 16 x 16 pixels (one image) or several sizes in one file; and the shapes that the scripts
# drawing with smooth edges sample. Imported by the make-*.py scripts in the folders below (and by
# service/res/make-connectors.py).
import os
import struct


def icon_image(size, rows):
    # rows: size x size pixels as bytes B, G, R, A, bottom row first. The AND mask
    # marks the fully transparent pixels, so that what draws the icon through
    # its mask (a greyed, disabled icon) sees its shape and not a square.
    stride = (size + 31) // 32 * 4
    mask = b''
    for y in range(size):
        bits = 0
        for x in range(size):
            if rows[(y * size + x) * 4 + 3] == 0:
                bits |= 1 << (stride * 8 - 1 - x)
        mask += bits.to_bytes(stride, 'big')
    bih = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    return bih + rows + mask


def write_images(path, images):
    # images: (size, rows) each, largest first as the shell's icons list them
    head = struct.pack('<HHH', 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    body = b''
    for size, rows in images:
        data = icon_image(size, rows)
        head += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    with open(path, 'wb') as f:
        f.write(head + body)


def write_icon(path, rows):
    write_images(path, [(16, rows)])


def ico(folder, name, draw):
    # draw(px) paints px[y][x] = (r, g, b, a), top row first, on a transparent grid
    px = [[(0, 0, 0, 0)] * 16 for _ in range(16)]
    draw(px)
    rows = b''
    for y in range(15, -1, -1):
        for x in range(16):
            r, g, b, a = px[y][x]
            rows += bytes((b, g, r, a))
    write_icon(os.path.join(folder, name), rows)


def rect(px, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c


# Smooth edges: each pixel is sampled SAMPLES x SAMPLES times.
SAMPLES = 4


def samples(px, py):
    # The sample points of pixel (px, py), row by row.
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            yield px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES


def in_polygon(x, y, pts):
    inside = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


# Shapes as tests of a point (x, y).
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, d):
    return lambda x, y: (r - d) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded(x0, y0, x1, y1, r):
    # a rectangle with corners rounded by r
    def test(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return test


def polygon(*pts):
    return lambda x, y: in_polygon(x, y, pts)


def layer_rows(layers, size=16):
    # layers: (colour, test(x, y)) from bottom to top; x, y in units of a 16 x 16 grid
    # (a larger size samples the same shapes finer), each pixel sampled SAMPLES x SAMPLES
    # times for smooth edges
    scale = 16 / size
    rows = b''
    for py in range(size - 1, -1, -1):
        for px in range(size):
            r = g = b = a = 0.0
            for x, y in samples(px, py):
                x, y = x * scale, y * scale
                for colour, test in reversed(layers):
                    if test(x, y):
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
                        break
            k = SAMPLES * SAMPLES
            if a:
                r, g, b = r / a, g / a, b / a
            rows += bytes((int(b), int(g), int(r), int(255 * a / k + 0.5)))
    return rows


def write_layers(path, layers, sizes=(16,)):
    write_images(path, [(size, layer_rows(layers, size)) for size in sizes])
