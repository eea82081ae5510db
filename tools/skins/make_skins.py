#!/usr/bin/env python3
"""Generates the skin bitmaps of the Office 2007 and 2010 themes and the icon
strips of the theme switcher from the palettes and element table below.

    tools/skins/make_skins.py            # writes toolkit/paint/res/skins/*.bmp and the .rc2
    tools/skins/make_skins.py --preview  # also writes build/skins-preview.png

The bitmaps are committed; the build does not run this script. Sizes, strip
rows and paddings are fixed by the painters; only the pixels come from here."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skinlib import Image, MAGENTA, mix, shade, vgrad, hgrad, solid  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "toolkit", "paint", "res", "skins")
RC2 = os.path.join(ROOT, "resources", "common", "toolkit_skins.rc2")


def rgb(v):
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255)


# ---------------------------------------------------------------- palettes
# cap/cap_in: caption gradient (top, bottom) active/inactive; edge: outer frame
# line; face: bar and button face (top, bottom); glyph: caption glyph colour;
# hot/down: hover and pressed highlight (top, bottom, border); status: status
# bar gradient; track: scroll bar track; menu: menu background; dark: dark scheme.
AMBER_HOT = (rgb(0xFFF2C8), rgb(0xFFD767), rgb(0xDBB35A))
AMBER_DOWN = (rgb(0xFCC987), rgb(0xF8A548), rgb(0xC2893A))
SOFT_HOT = (rgb(0xFDF2C9), rgb(0xFDE28E), rgb(0xF0C75E))
SOFT_DOWN = (rgb(0xFCD99A), rgb(0xF9BD5A), rgb(0xC99A40))

PALETTES = {
    "2007r1": dict(cap=(rgb(0xEEF0F3), rgb(0xCCD1D9)), cap_in=(rgb(0xF5F6F8), rgb(0xE0E3E8)), edge=rgb(0x7C8694),
                   face=(rgb(0xF3F4F6), rgb(0xD5D9E0)), glyph=rgb(0x4A5361), hot=AMBER_HOT, down=AMBER_DOWN,
                   status=(rgb(0xE4E7EC), rgb(0xC7CCD4)), track=rgb(0xE9EBEF), menu=rgb(0xFAFAFA), dark=False,
                   accent=rgb(0x6D7C92)),
    "2007blue": dict(cap=(rgb(0xE3EEFB), rgb(0xBCD6F5)), cap_in=(rgb(0xEEF3FA), rgb(0xD8E3F1)),
                     edge=rgb(0x5C86BD), face=(rgb(0xE9F1FB), rgb(0xC4D9F3)), glyph=rgb(0x2F4E7A), hot=AMBER_HOT,
                     down=AMBER_DOWN, status=(rgb(0xD9E6F7), rgb(0xB3CDEE)), track=rgb(0xE3ECF8),
                     menu=rgb(0xFAFAFA), dark=False, accent=rgb(0x3E6AAA)),
    "2007silver": dict(cap=(rgb(0xF6F7F9), rgb(0xD6DBE1)), cap_in=(rgb(0xF8F9FA), rgb(0xE6E8EB)),
                       edge=rgb(0x8A929C), face=(rgb(0xF7F8F9), rgb(0xDADEE3)), glyph=rgb(0x4C535C),
                       hot=AMBER_HOT, down=AMBER_DOWN, status=(rgb(0xEDEFF2), rgb(0xD0D5DB)),
                       track=rgb(0xEEF0F2), menu=rgb(0xFAFAFA), dark=False, accent=rgb(0x737D89)),
    "2007obsidian": dict(cap=(rgb(0x5E6166), rgb(0x35373B)), cap_in=(rgb(0x6E7176), rgb(0x4B4D51)),
                         edge=rgb(0x1C1D1F), face=(rgb(0x5A5C60), rgb(0x3C3E42)), glyph=rgb(0xF2F2F2),
                         hot=AMBER_HOT, down=AMBER_DOWN, status=(rgb(0x55575B), rgb(0x333538)),
                         track=rgb(0x4A4C50), menu=rgb(0xF4F4F4), dark=True, accent=rgb(0xBFC3C8)),
    "2010r1": dict(cap=(rgb(0xF4F4F4), rgb(0xE2E2E2)), cap_in=(rgb(0xF7F7F7), rgb(0xEDEDED)), edge=rgb(0x9A9A9A),
                   face=(rgb(0xFBFBFB), rgb(0xE6E6E6)), glyph=rgb(0x505050), hot=SOFT_HOT, down=SOFT_DOWN,
                   status=(rgb(0xF0F0F0), rgb(0xDCDCDC)), track=rgb(0xF0F0F0), menu=rgb(0xFCFCFC), dark=False,
                   accent=rgb(0x7A7A7A)),
    "2010blue": dict(cap=(rgb(0xE7EFF9), rgb(0xCFDDEE)), cap_in=(rgb(0xF0F4FA), rgb(0xE2E9F3)),
                     edge=rgb(0x8398B6), face=(rgb(0xF1F6FC), rgb(0xD6E3F2)), glyph=rgb(0x3B4E6A), hot=SOFT_HOT,
                     down=SOFT_DOWN, status=(rgb(0xE0E9F5), rgb(0xC9D8EB)), track=rgb(0xE9F0F8),
                     menu=rgb(0xFCFCFC), dark=False, accent=rgb(0x5C7BA6)),
    "2010silver": dict(cap=(rgb(0xF7F8F9), rgb(0xE1E4E8)), cap_in=(rgb(0xF9FAFB), rgb(0xEDEFF1)),
                       edge=rgb(0xA0A7B0), face=(rgb(0xFAFBFC), rgb(0xE3E6EA)), glyph=rgb(0x4E545C),
                       hot=SOFT_HOT, down=SOFT_DOWN, status=(rgb(0xEEF0F2), rgb(0xDADEE2)),
                       track=rgb(0xF0F1F3), menu=rgb(0xFCFCFC), dark=False, accent=rgb(0x7D8691)),
    "2010black": dict(cap=(rgb(0x5A5A5A), rgb(0x383838)), cap_in=(rgb(0x686868), rgb(0x4C4C4C)),
                      edge=rgb(0x1B1B1B), face=(rgb(0x5C5C5C), rgb(0x404040)), glyph=rgb(0xEEEEEE), hot=SOFT_HOT,
                      down=SOFT_DOWN, status=(rgb(0x505050), rgb(0x343434)), track=rgb(0x4A4A4A),
                      menu=rgb(0xF6F6F6), dark=True, accent=rgb(0xC8C8C8)),
}

CLOSE_HOT = (rgb(0xF08A7E), rgb(0xD9412F), rgb(0xA5301F))
CLOSE_DOWN = (rgb(0xD0543F), rgb(0xA52B1B), rgb(0x7E2012))


# ---------------------------------------------------------------- elements
def frame(w, h, p, active, pad=(3, 4, 3, 2), cap=26, r=6):
    img = Image(w, h)
    top, bot = p["cap"] if active else p["cap_in"]
    edge = p["edge"] if active else mix(p["edge"], top, 0.35)
    capb = pad[1] + cap
    body = vgrad(0, capb, [(0, shade(top, 0.5)), (0.08, top), (1, bot)])
    img.round_rect(0, 0, w, h, r, lambda x, y: body(x, y) if y < capb else bot, corners=(1, 1, 0, 0))
    img.frame(0, 0, w, h, r, edge, 1.0, corners=(1, 1, 0, 0))
    # a light inner line below the outer edge
    img.frame(1, 1, w - 1, h - 1, r - 1, shade(top, 0.6 if not p["dark"] else 0.15), 1.0, corners=(1, 1, 0, 0))
    # the line between caption and client area
    img.rect(pad[0], capb - 1, w - pad[2], capb, solid(mix(edge, bot, 0.5)))
    return img


def round_button(w, h, stops_top, stops_bot, border, r=3, inset=0.0):
    img = Image(w, h)
    g = vgrad(0, h, [(0, shade(stops_top, 0.35)), (0.45, stops_top), (0.5, mix(stops_top, stops_bot, 0.4)),
                     (1, stops_bot)])
    img.round_rect(inset, inset, w - inset, h - inset, r, g)
    img.frame(inset, inset, w - inset, h - inset, r, border, 1.0)
    return img


def caption_button_bg(w, h, p, kind):
    colours = {"hot": p["hot"], "down": p["down"], "closehot": CLOSE_HOT, "closedown": CLOSE_DOWN}[kind]
    return round_button(w, h, colours[0], colours[1], colours[2], r=3)


def draw_glyph(img, kind, x0, y0, size, colour, thick):
    s = size
    if kind == "close":
        img.line(x0 + 0.5, y0 + 0.5, x0 + s - 0.5, y0 + s - 0.5, colour, thick)
        img.line(x0 + s - 0.5, y0 + 0.5, x0 + 0.5, y0 + s - 0.5, colour, thick)
    elif kind == "maximize":
        img.frame(x0, y0, x0 + s, y0 + s, 0, colour, 1.0)
        img.rect(int(x0), int(y0), int(x0 + s), int(y0 + 2), solid(colour))
    elif kind == "minimize":
        img.rect(int(x0 + 1), int(y0 + s - 2), int(x0 + s - 1), int(y0 + s), solid(colour))
    elif kind == "restore":
        d = max(2, s // 4)
        img.frame(x0 + d, y0, x0 + s, y0 + s - d, 0, colour, 1.0)
        img.rect(int(x0 + d), int(y0), int(x0 + s), int(y0 + 2), solid(colour))
        _restore_front(img, x0, y0, s, d, colour)
    elif kind == "help":
        cx = x0 + s / 2.0
        pts = [(cx - s * 0.3, y0 + s * 0.3), (cx - s * 0.2, y0 + s * 0.05), (cx + s * 0.2, y0 + s * 0.05),
               (cx + s * 0.32, y0 + s * 0.28), (cx, y0 + s * 0.55), (cx, y0 + s * 0.72)]
        for a, b in zip(pts, pts[1:]):
            img.line(a[0], a[1], b[0], b[1], colour, thick)
        img.ellipse(cx, y0 + s - 0.9, 1.0, 1.0, solid(colour))
    elif kind == "plus" or kind == "minus":
        c = s / 2.0
        img.line(x0 + 1, y0 + c, x0 + s - 1, y0 + c, colour, thick)
        if kind == "plus":
            img.line(x0 + c, y0 + 1, x0 + c, y0 + s - 1, colour, thick)


def _restore_front(img, x0, y0, s, d, colour):
    # the back window was drawn; clear the front window's area and draw it
    for y in range(int(y0 + d), int(y0 + s)):
        for x in range(int(x0), int(x0 + s - d)):
            if 0 <= x < img.w and 0 <= y < img.h:
                img.px[y * img.w + x] = [0, 0, 0, 0]
    img.frame(x0, y0 + d, x0 + s - d, y0 + s, 0, colour, 1.0)
    img.rect(int(x0), int(y0 + d), int(x0 + s - d), int(y0 + d + 2), solid(colour))


def glyph_strip(w, row_h, kind, states, p, close=False):
    """states: list of 'normal', 'hover', 'pressed', 'disabled', 'inactive' per row."""
    img = Image(w, row_h * len(states))
    size = max(6, min(w, row_h) - (8 if row_h > 14 else 4))
    if size % 2:
        size -= 1
    x0 = (w - size) / 2.0
    for i, st in enumerate(states):
        c = p["glyph"]
        if st == "hover" or st == "pressed":
            c = (255, 255, 255) if close else (shade(c, -0.35) if not p["dark"] else rgb(0x202020))
        elif st == "disabled":
            c = mix(c, (160, 160, 160), 0.7)
        elif st == "inactive":
            c = mix(c, p["cap_in"][1], 0.45)
        y0 = i * row_h + (row_h - size) / 2.0
        draw_glyph(img, kind, x0, y0, size, c, 1.6 if size >= 9 else 1.3)
        if st == "disabled":
            for y in range(i * row_h, (i + 1) * row_h):
                for x in range(w):
                    img.px[y * w + x][3] *= 0.6
    return img


def client_header(w, h, p):
    img = Image(w, h)
    top, bot = p["face"]
    g = vgrad(0, h, [(0, shade(top, 0.2)), (0.55, mix(top, bot, 0.4)), (1, bot)])
    img.rect(0, 0, w, h, g)
    # a soft light arc across the top right
    img.ellipse(w * 0.85, -h * 0.55, w * 0.6, h * 0.95,
                lambda x, y: shade(g(x, y), 0.25 if not p["dark"] else 0.08))
    img2 = Image(w, h)
    img2.rect(0, 0, w, h, g)
    for i, px in enumerate(img.px):
        q = img2.px[i]
        img2.px[i] = [q[j] * 0.6 + px[j] * 0.4 for j in range(3)] + [255]
    return img2


def status_image(w, h, p, pane):
    img = Image(w, h)
    top, bot = p["status"]
    if pane:
        top, bot = shade(top, 0.15), shade(bot, 0.1)
    img.rect(0, 0, w, h, vgrad(0, h, [(0, shade(top, 0.25)), (0.5, top), (1, bot)]))
    img.rect(0, 0, w, 1, solid(mix(p["edge"], top, 0.4)))
    return img


def status_separator(w, h, p):
    img = Image(w, h)
    top, bot = p["status"]
    img.rect(0, 0, w, h, vgrad(0, h, [(0, top), (1, bot)]))
    img.rect(0, 3, 1, h - 3, solid(mix(p["edge"], bot, 0.3)))
    img.rect(1, 3, 2, h - 3, solid(shade(top, 0.6 if not p["dark"] else 0.2)))
    return img


def box13(p, look, round_box):
    img = Image(13, 13)
    border = {"normal": mix(p["accent"], (255, 255, 255), 0.2), "hot": p["hot"][2], "pressed": p["down"][2],
              "disabled": rgb(0xB8B8B8)}[look]
    inner = {"normal": (rgb(0xFFFFFF), rgb(0xE4E8EE)), "hot": (rgb(0xFFFBEA), p["hot"][1]),
             "pressed": (rgb(0xFDE5C0), p["down"][1]), "disabled": (rgb(0xF4F4F4), rgb(0xEBEBEB))}[look]
    if round_box:
        img.ellipse(6.5, 6.5, 6.5, 6.5, solid(border))
        img.ellipse(6.5, 6.5, 5.4, 5.4, vgrad(1, 12, [(0, inner[0]), (1, inner[1])]))
    else:
        img.round_rect(0, 0, 13, 13, 1.5, solid(border))
        img.round_rect(1, 1, 12, 12, 1, vgrad(1, 12, [(0, inner[0]), (1, inner[1])]))
    return img


def check_strip(p, radio):
    looks = ["normal", "hot", "pressed", "disabled"]
    marks = ["none", "check"] + ([] if radio else ["indet"])
    img = Image(13, 13 * 4 * len(marks))
    row = 0
    for mark in marks:
        for look in looks:
            b = box13(p, look, radio)
            mc = rgb(0xA0A0A0) if look == "disabled" else rgb(0x21406E)
            if mark == "check" and not radio:
                for a, c in (((3.0, 6.6), (5.4, 9.0)), ((5.4, 9.0), (10.0, 3.8))):
                    b.line(a[0], a[1], c[0], c[1], mc, 1.8)
            elif mark == "check":
                b.ellipse(6.5, 6.5, 2.6, 2.6, vgrad(4, 9, [(0, shade(mc, 0.4)), (1, mc)]))
            elif mark == "indet":
                b.round_rect(3.5, 3.5, 9.5, 9.5, 1, vgrad(3, 10, [(0, shade(mc, 0.45)), (1, shade(mc, 0.1))]))
            img.paste(b, 0, row * 13)
            row += 1
    return img


def state_rows(w, row_h, looks, p, r=3, close=False, left_open=False, right_open=False):
    img = Image(w, row_h * len(looks))
    for i, look in enumerate(looks):
        if look is None:
            continue
        if look == "normal":
            top, bot = p["face"]
            border = mix(p["edge"], top, 0.25)
            c = (shade(top, 0.4), top, bot, border)
        elif look == "default":
            top, bot = p["face"]
            c = (shade(top, 0.5), shade(top, 0.2), bot, p["accent"])
        elif look == "disabled":
            c = (rgb(0xF6F6F6), rgb(0xEFEFEF), rgb(0xE6E6E6), rgb(0xC4C4C4))
        elif look == "soft":
            h = p["hot"]
            c = (shade(h[0], 0.5), shade(h[0], 0.4), shade(h[1], 0.55), mix(h[2], (255, 255, 255), 0.35))
        else:
            h = p["hot"] if look == "hot" else p["down"]
            c = (shade(h[0], 0.3), h[0], h[1], h[2])
        y = i * row_h
        g = vgrad(y, y + row_h, [(0, c[0]), (0.48, c[1]), (0.52, mix(c[1], c[2], 0.5)), (1, c[2])])
        x0 = -r - 1 if left_open else 0
        x1 = w + r + 1 if right_open else w
        img.round_rect(x0, y, x1, y + row_h, r, g)
        img.frame(x0, y, x1, y + row_h, r, c[3], 1.0)
    return img


def menu_item_part(w, row_h, family, p, arrow):
    # rows: 0 not selected (empty), 1 selected, 2 pressed/sub-menu, 3 disabled selection
    looks = [None, "hot", "pressed", "disabled"]
    return state_rows(w, row_h, looks, p, r=3)


def small_arrow(w, h, colour):
    img = Image(w, h)
    img.polygon([(0, 0), (w, h / 2.0), (0, h)], colour)
    return img


def check_frame(size, rows_h, p):
    img = Image(size[0], size[1])
    rh = rows_h
    for i, look in enumerate(["hot", "disabled"]):
        if look == "hot":
            c = (rgb(0xFFF3CF), rgb(0xFCD983), p["hot"][2])
        else:
            c = (rgb(0xF3F3F3), rgb(0xE2E2E2), rgb(0xBDBDBD))
        y = i * rh
        img.round_rect(0, y, size[0], min(size[1], y + rh), 2, vgrad(y, y + rh, [(0, c[0]), (1, c[1])]))
        img.frame(0, y, size[0], min(size[1], y + rh), 2, c[2], 1.0)
    return img


def combo_button(w, row_h, p):
    looks = ["normal", "hot", "pressed", "disabled", "normal"]
    img = Image(w, row_h * len(looks))
    for i, look in enumerate(looks):
        y = i * row_h
        if look == "normal":
            top, bot = p["face"] if not p["dark"] else (rgb(0xF2F2F2), rgb(0xDDDDDD))
            border = mix(p["edge"], top, 0.45)
        elif look == "disabled":
            top, bot, border = rgb(0xF5F5F5), rgb(0xEEEEEE), rgb(0xD0D0D0)
        else:
            h = p["hot"] if look == "hot" else p["down"]
            top, bot, border = h[0], h[1], h[2]
        img.rect(0, y, w, y + row_h, vgrad(y, y + row_h, [(0, shade(top, 0.3)), (0.5, top), (1, bot)]))
        img.rect(0, y, 1, y + row_h, solid(border))
        colour = rgb(0x9A9A9A) if look == "disabled" else rgb(0x202020)
        cx, cy = w / 2.0, y + row_h / 2.0
        img.polygon([(cx - 3, cy - 1.5), (cx + 3, cy - 1.5), (cx, cy + 1.8)], colour)
    return img


def menu_border(w, h, p, band=0, pad=(3, 3, 3, 3), r=3):
    img = Image(w, h)
    edge = mix(p["edge"], (160, 160, 160), 0.5) if p["dark"] else mix(p["edge"], (255, 255, 255), 0.15)
    if band:
        top, bot = p["face"] if not p["dark"] else (rgb(0xEEEEEE), rgb(0xD9D9D9))
        img.round_rect(0, h - band, w, h, r, vgrad(h - band, h, [(0, shade(top, 0.3)), (1, bot)]),
                       corners=(0, 0, 1, 1))
        img.rect(1, h - band, w - 1, h - band + 1, solid(mix(edge, top, 0.4)))
    img.frame(0, 0, w, h, r, edge, 1.0)
    return img


def resize_strip(w, h, p):
    img = Image(w, h)
    top, bot = p["face"] if not p["dark"] else (rgb(0xEEEEEE), rgb(0xD9D9D9))
    img.rect(0, 0, w, h, vgrad(0, h, [(0, shade(top, 0.3)), (1, bot)]))
    img.rect(0, 0, w, 1, solid(mix(p["edge"], top, 0.5)))
    return img


def dots(w, h, p, diagonal):
    img = Image(w, h)
    dark = mix(p["accent"], (0, 0, 0), 0.2)
    if diagonal:
        for i in range(3):
            for j in range(3 - i):
                x = w - 3 - 3 * j - 0
                y = h - 3 - 3 * i
                if x >= 0 and y >= 0:
                    img.rect(x + 1, y + 1, x + 3, y + 3, solid((255, 255, 255)))
                    img.rect(x, y, x + 2, y + 2, solid(dark))
    else:
        for k in range(5):
            x = 2 + k * 3
            if x + 2 <= w:
                img.rect(x, 0, x + 2, 2, solid(dark))
                img.rect(x + 1, 1, x + 2, 2, solid(shade(dark, 0.3)))
    return img


def caption_band(w, h, p):
    img = Image(w, h)
    top, bot = (rgb(0xE9ECF0), rgb(0xD4D9E0)) if not p["dark"] else (rgb(0xDCDCDC), rgb(0xC4C4C4))
    img.rect(0, 0, w, h, vgrad(0, h, [(0, top), (1, bot)]))
    img.rect(0, h - 1, w, h, solid(mix(p["edge"], bot, 0.5)))
    return img


def tip_frame():
    img = Image(10, 10)
    img.frame(0, 0, 10, 10, 3, rgb(0x767676), 1.0)
    return img


def progress_strip():
    img = Image(182, 8)
    green = vgrad(0, 8, [(0, rgb(0xC5F0B0)), (0.45, rgb(0x6FD14C)), (0.55, rgb(0x4CB82A)), (1, rgb(0x7AD65A))])
    img.round_rect(0, 0, 92, 8, 3, green, corners=(0, 1, 1, 0))
    img.rect(92, 0, 182, 8, vgrad(0, 8, [(0, rgb(0xF3F3F3)), (1, rgb(0xE3E3E3))]))
    return img


def progress_track():
    img = Image(90, 12)
    img.round_rect(0, 0, 90, 12, 3, vgrad(0, 12, [(0, rgb(0xE6E6E6)), (1, rgb(0xF6F6F6))]))
    img.frame(0, 0, 90, 12, 3, rgb(0xA9A9A9), 1.0)
    return img


def zoom_button(p, sign, rows):
    img = Image(15, 15 * rows)
    for i in range(rows):
        look = ["normal", "hot", "pressed"][i]
        y = i * 15
        if look == "normal":
            top, bot, border = shade(p["face"][0], 0.3), p["face"][1], mix(p["edge"], p["face"][1], 0.2)
        else:
            h = p["hot"] if look == "hot" else p["down"]
            top, bot, border = h[0], h[1], h[2]
        img.ellipse(7.5, y + 7.5, 7.0, 7.0, solid(border))
        img.ellipse(7.5, y + 7.5, 6.0, 6.0, vgrad(y + 1, y + 14, [(0, top), (1, bot)]))
        draw_glyph(img, sign, 3.5, y + 3.5, 8, rgb(0x303030) if not p["dark"] or look != "normal" else rgb(0xF0F0F0),
                   1.5)
    return img


def zoom_thumb(p, rows):
    img = Image(9, 15 * rows)
    for i in range(rows):
        look = ["normal", "hot", "pressed"][i]
        y = i * 15
        if look == "normal":
            top, bot, border = shade(p["face"][0], 0.4), p["face"][1], mix(p["edge"], (0, 0, 0), 0.1)
        else:
            h = p["hot"] if look == "hot" else p["down"]
            top, bot, border = h[0], h[1], h[2]
        pts = [(0.5, y + 1), (8.5, y + 1), (8.5, y + 10), (4.5, y + 14), (0.5, y + 10)]
        img.polygon(pts, border)
        inner = [(1.5, y + 2), (7.5, y + 2), (7.5, y + 9.6), (4.5, y + 12.6), (1.5, y + 9.6)]
        img.polygon(inner, shade(top, 0.1))
    return img


def scroll_strip(w, row_h, rows, p, first_row_used):
    looks = (["normal"] if first_row_used else [None, "normal"]) + ["hot", "pressed"]
    looks = looks[:rows]
    while len(looks) < rows:
        looks.append("normal")
    img = Image(w, row_h * rows)
    for i, look in enumerate(looks):
        if look is None:
            continue
        y = i * row_h
        if look == "normal":
            top, bot = p["face"]
            if p["dark"]:
                top, bot = shade(top, 0.25), shade(bot, 0.15)
            border = mix(p["edge"], bot, 0.3)
        else:
            h = p["hot"] if look == "hot" else p["down"]
            top, bot, border = h[0], h[1], h[2]
        g = vgrad(y, y + row_h, [(0, shade(top, 0.35)), (0.5, top), (1, bot)]) if w >= row_h else \
            hgrad(0, w, [(0, shade(top, 0.35)), (0.5, top), (1, bot)])
        img.round_rect(0, y, w, y + row_h, 3, g)
        img.frame(0, y, w, y + row_h, 3, border, 1.0)
    return img


def scroll_gripper(p, horizontal, rows):
    img = Image(8, 8 * rows)
    c = mix(p["accent"], (0, 0, 0), 0.15)
    for i in range(rows):
        y = i * 8
        for k in range(3):
            if horizontal:
                img.rect(1 + k * 2 + k, y + 1, 2 + k * 2 + k, y + 7, solid(c))
            else:
                img.rect(1, y + 1 + k * 3, 7, y + 2 + k * 3, solid(c))
    return img


def scroll_arrow(p, up, disabled):
    img = Image(7, 7)
    c = rgb(0xA8A8A8) if disabled else (mix(p["glyph"], (0, 0, 0), 0.1) if not p["dark"] else rgb(0xE8E8E8))
    if up:
        img.polygon([(0, 5.2), (3.5, 1.5), (7, 5.2)], c)
    else:
        img.polygon([(0, 1.8), (3.5, 5.5), (7, 1.8)], c)
    return img


def scroll_track(p, pressed):
    img = Image(16, 16)
    c = p["track"] if not pressed else mix(p["track"], p["accent"], 0.35)
    img.rect(0, 0, 16, 16, solid(c))
    return img


def size_grip(w, h, p):
    return dots(w, h, p, True)


# ---------------------------------------------------------------- the tables
F07 = ["2007r1", "2007blue", "2007silver", "2007obsidian"]
F10 = ["2010r1", "2010blue", "2010silver", "2010black"]

# role: ids per palette in the order of F07 + F10 (None: not loaded).
# prep: K keyed (24-bit, magenta), A alpha (32-bit straight), F premultiplied 32-bit, O opaque 24-bit.
ROLES = [
    # (role, ids, size, prep per family (2007, 2010) or one for all)
    ("frame_a", [29330, 29331, 29333, 29332, 29900, 28013, 28014, 28012], None, "K"),
    ("frame_i", [29334, 29335, 29337, 29336, 29901, 28016, 28017, 28015], None, "K"),
    ("cap_hot", [29020, 29018, None, 29019, 29902, 28001, 28002, 28000], None, ("K", "A", "K")),
    ("close_hot", [None, None, None, None, 29904, 28004, 28005, 28003], (13, 16), "K"),
    ("cap_down", [29023, 29021, None, 29022, 29903, 28007, 28008, 28006], None, ("K", "A", "K")),
    ("close_down", [None, None, None, None, 29905, 28010, 28011, 28009], (13, 16), "K"),
    ("g_help", [29582, 29580, None, 29581, 29906, None, None, None], None, "A"),
    ("g_close", [29008, 29006, None, 29007, 29910, 28185, 28186, 28184], None, ("A", "A", "F")),
    ("g_max", [29011, 29009, None, 29010, 29909, 28188, 28189, 28187], None, ("A", "A", "F")),
    ("g_restore", [29017, 29015, None, 29016, 29908, 28194, 28195, 28193], None, ("A", "A", "F")),
    ("g_min", [29014, 29012, None, 29013, 29907, 28191, 28192, 28190], None, ("A", "A", "F")),
    ("client", [29320, 29321, 29323, 29322, None, 28181, 28182, 28183], None, "O"),
    ("status_main", [29454, 29455, 29457, 29456, 29912, 28071, 28072, 28070], None, "O"),
    ("status_pane", [29450, 29451, 29453, 29452, 29911, 28068, 28069, 28067], None, "O"),
    ("status_sep", [29458, 29459, 29461, 29460, 29913, 28074, 28075, 28073], None, "O"),
    ("check", [29259, 29260, 29261, None, 29935, None, None, None], (13, 156), "A"),
    ("radio", [29086, 29087, None, None, 29936, None, None, None], (13, 104), "A"),
    ("mi_large", [29550, 29554, None, None, 29944, None, None, None], None, ("A", "F", "A")),
    ("mi_large_arrow", [29551, 29555, None, None, 29945, None, None, None], None, ("A", "F", "A")),
    ("mi_small", [29552, 29556, None, None, 29946, None, None, None], None, ("A", "F", "A")),
    ("mi_small_arrow", [29553, 29557, None, None, 29947, None, None, None], None, ("A", "F", "A")),
    ("mi_glyph", [29558, None, None, None, 29943, None, None, None], (4, 7), "A"),
    ("mcheck_small", [29045, 29046, None, None, 29941, None, None, None], (16, 32), "A"),
    ("mcheck_large", [29047, 29048, None, None, 29942, None, None, None], None, "A"),
    ("combo", [29052, 29053, 29054, None, 29948, 28082, 28083, 28084], (15, 95), ("O", "O", "F")),
    ("pb1", [29096, 29099, 29102, None, 29951, None, None, None], None, "A"),
    ("pb2", [29094, 29097, 29100, None, 29949, None, None, None], None, "A"),
    ("pb3", [29095, 29098, 29101, None, 29950, None, None, None], None, "A"),
    ("menu_border", [29200, 29201, None, None, 29939, 28175, 28177, 28179], (12, 12), "K"),
    ("menu_border_band", [29430, 29431, 29433, 29432, 29990, 28213, 28214, 28215], (56, 390), "K"),
    ("resize_strip", [None, 29262, 29266, None, None, None, None, None], (8, 11), "O"),
    ("resize_strip_v", [None, 29263, 29267, None, None, None, None, None], (8, 7), "O"),
    ("resize_corner", [None, 29264, 29268, None, None, None, None, None], (9, 8), "K"),
    ("resize_dots", [None, 29265, 29269, None, None, None, None, None], (18, 3), "K"),
    ("caption_band", [29279, 29280, 29281, None, 29940, 28176, 28178, 28180], None, "O"),
    ("size_grip", [29247, 29248, 29249, None, 29984, 28172, 28173, 28174], None, ("K", "F", "K")),
]

# Sizes that differ per variant column.
SIZES = {
    "frame_a": [(461, 40), (135, 50), (135, 50), (135, 50), (135, 40), (135, 40), (135, 40), (135, 40)],
    "cap_hot": [(19, 19), (17, 16), None, (17, 16), (15, 16), (15, 16), (15, 16), (15, 16)],
    "g_help": [(21, 84), (17, 80), None, (17, 80), (13, 60), None, None, None],
    "client": [(64, 64), (499, 157), (499, 157), (499, 157), None, (356, 256), (356, 256), (356, 256)],
    "status_main": [(27, 23), (27, 22), (27, 22), (27, 22), (7, 23), (4, 23), (4, 23), (4, 23)],
    "status_sep": [(2, 23), (3, 22), (3, 22), (2, 22), (2, 24), (3, 23), (3, 23), (3, 23)],
    "mi_large": [(92, 176), (90, 176), None, None, (92, 176)],
    "mi_large_arrow": [(14, 176), (24, 176), None, None, (14, 176)],
    "mi_small": [(41, 88), (90, 88), None, None, (41, 88)],
    "mi_small_arrow": [(14, 88), (24, 88), None, None, (14, 88)],
    "mcheck_large": [(20, 40), (20, 40), None, None, (16, 32)],
    "pb1": [(22, 132), (20, 132), (20, 132), None, (20, 258)],
    "pb2": [(22, 132), (23, 132), (23, 132), None, (16, 258)],
    "pb3": [(9, 132), (10, 132), (10, 132), None, (9, 258)],
    "caption_band": [(8, 24), (8, 23), (8, 23), None, (8, 24), (8, 24), (8, 24), (8, 24)],
    "size_grip": [(12, 11), (11, 11), (11, 11), None, (11, 11), (11, 11), (11, 11), (11, 11)],
}
SIZES["frame_i"] = SIZES["frame_a"]
SIZES["cap_down"] = SIZES["cap_hot"]
for k in ("g_close", "g_max", "g_restore", "g_min"):
    SIZES[k] = [(21, 84), (17, 80), None, (17, 80), (13, 60), (13, 60), (13, 60), (13, 60)]
SIZES["status_pane"] = SIZES["status_main"]

GLYPH_STATES = {
    "2007r1": ["normal", "hover", "pressed", "disabled"],
    "2007": ["normal", "hover", "pressed", "disabled", "inactive"],
    "2010": ["normal", "hover", "pressed", "inactive", "disabled"],
}


def make_role(role, size, p, col):
    w, h = size
    fam10 = col >= 4
    if role in ("frame_a", "frame_i"):
        return frame(w, h, p, role == "frame_a")
    if role in ("cap_hot", "cap_down", "close_hot", "close_down"):
        kind = {"cap_hot": "hot", "cap_down": "down", "close_hot": "closehot", "close_down": "closedown"}[role]
        return caption_button_bg(w, h, p, kind)
    if role.startswith("g_"):
        kind = {"g_help": "help", "g_close": "close", "g_max": "maximize", "g_restore": "restore",
                "g_min": "minimize"}[role]
        states = GLYPH_STATES["2007r1" if col == 0 else ("2010" if fam10 else "2007")]
        return glyph_strip(w, h // len(states), kind, states, p, close=(kind == "close" and fam10))
    if role == "client":
        return client_header(w, h, p)
    if role in ("status_main", "status_pane"):
        return status_image(w, h, p, role == "status_pane")
    if role == "status_sep":
        return status_separator(w, h, p)
    if role in ("check", "radio"):
        return check_strip(p, role == "radio")
    if role.startswith("mi_") and role != "mi_glyph":
        return menu_item_part(w, h // 4, col, p, role.endswith("arrow"))
    if role == "mi_glyph":
        return small_arrow(w, h, rgb(0x404040))
    if role.startswith("mcheck"):
        return check_frame((w, h), w if w == h // 2 else h // 2, p)
    if role == "combo":
        return combo_button(w, h // 5, p)
    if role in ("pb1", "pb2", "pb3"):
        looks = ["normal", "hot", "pressed", "default", "disabled", "soft"]
        return state_rows(w, h // 6, looks, p, r=3 if h // 6 < 40 else 4, left_open=(role == "pb3"),
                          right_open=(role == "pb2"))
    if role == "menu_border":
        return menu_border(w, h, p)
    if role == "menu_border_band":
        return menu_border(w, h, p, band=(26 if col == 0 else 29))
    if role in ("resize_strip", "resize_strip_v"):
        return resize_strip(w, h, p)
    if role == "resize_corner":
        return dots(w, h, p, True)
    if role == "resize_dots":
        return dots(w, h, p, False)
    if role == "caption_band":
        return caption_band(w, h, p)
    if role == "size_grip":
        return size_grip(w, h, p)
    raise ValueError(role)


def scroll_elements():
    """Scroll bar skins: {id: (image, prep)}."""
    out = {}

    def put(i, img, prep):
        if i not in out:
            out[i] = (img, prep)

    rows_zoom = {"2007r1": (3, 3), "2007blue": (3, 3), "2007silver": (3, 3), "2007obsidian": (3, 3),
                 "2010r1": (3, 2), "2010blue": (3, 2), "2010silver": (3, 2), "2010black": (3, 3)}
    zoom = {"2007r1": (29253, 29256, 29250), "2007blue": (29254, 29257, 29251),
            "2007silver": (29255, 29258, 29252), "2010r1": (29915, 29914, 29916),
            "2010blue": (28085, 28086, 28087), "2010silver": (28088, 28089, 28090),
            "2010black": (28091, 28092, 28093)}
    for v, (a, b, c) in zoom.items():
        p = PALETTES[v]
        ra, rc = rows_zoom[v]
        put(a, zoom_button(p, "plus", ra), "A")
        put(b, zoom_button(p, "minus", ra), "A")
        put(c, zoom_thumb(p, rc), "A")
    # ordinary bars: (palette, ex form, strips (id, part height, vertical), grippers, glyphs, tracks)
    ordinary = [
        ("2007r1", False, [(29076, 17, False), (29077, 17, True)], [(29074, False), (29075, True)],
         [29081, 29080, 29079, 29078], [29082, 29083, 29084, 29085]),
        ("2007blue", True, [(29055, 15, False), (29056, 21, True)], [(29059, False), (29060, True)],
         [29064, 29063, 29062, 29061], [29065, 29067, 29068, 29069]),
        ("2007silver", True, [(29057, 15, False), (29058, 21, True)], [], [],
         [29070, 29071, 29480, 29481]),
        ("2007obsidian", True, [], [], [], [29072, 29073]),
        ("2010r1", False, [(29927, 15, False), (29928, 15, False), (29929, 17, True), (29930, 17, True)],
         [(29923, False), (29924, True)], [29920, 29919, 29918, 29917], [29922, 29926, 29921, 29925]),
        ("2010blue", False, [(28104, 16, False), (28105, 16, False), (28106, 17, True), (28107, 17, True)],
         [(28212, False), (28100, False), (28211, True), (28101, True)],
         [28210, 28209, 28208, 28207, 28097, 28096, 28095, 28094], [28099, 28103, 28098, 28102]),
        ("2010silver", False, [(28118, 16, False), (28119, 16, False), (28120, 17, True), (28121, 17, True)],
         [(28114, False), (28115, True)], [28111, 28110, 28109, 28108], [28113, 28117, 28112, 28116]),
        ("2010black", False, [(28132, 16, False), (28133, 16, False), (28134, 17, True), (28135, 17, True)],
         [(28128, False), (28129, True)], [28125, 28124, 28123, 28122], [28127, 28131, 28126, 28130]),
    ]
    for v, ex, strips, grippers, glyphs, tracks in ordinary:
        p = PALETTES[v]
        for sid, ph, vert in strips:
            rows = 3 if ex else 4
            put(sid, scroll_strip(17 if vert else 21, ph, rows, p, ex), "A")
        for gid, vert in grippers:
            put(gid, scroll_gripper(p, not vert, 3 if ex else 1), "A")
        for k in range(0, len(glyphs), 4):
            up, upd, dn, dnd = glyphs[k:k + 4]
            put(up, scroll_arrow(p, True, False), "A")
            put(upd, scroll_arrow(p, True, True), "A")
            put(dn, scroll_arrow(p, False, False), "A")
            put(dnd, scroll_arrow(p, False, True), "A")
        for k, tid in enumerate(tracks):
            put(tid, scroll_track(p, k % 2 == 1), "O")
    return out


# ---------------------------------------------------------------- theme switcher icons
SWITCHER_THEMES = [
    # (caption, body, accent) per item 29750..29767 without the separators
    (rgb(0x0A246A), rgb(0xD4D0C8), rgb(0x808080)),  # Office 2000
    (rgb(0x316AC5), rgb(0xF7F6F3), rgb(0xB6BDD2)),  # XP
    (rgb(0x3B79D9), rgb(0xC4DAFA), rgb(0xFFD767)),  # 2003
    (rgb(0x7D7D7D), rgb(0xECE9D8), rgb(0xFFD767)),  # 2003 no themes
    (rgb(0x5A7EDC), rgb(0xF5F4EF), rgb(0xC1D2EE)),  # Studio 2005
    (rgb(0x40547A), rgb(0xE9ECEE), rgb(0xFFE8A6)),  # Studio 2008
    (rgb(0x2D63C8), rgb(0xF0F0F0), rgb(0x3C7FB1)),  # native
    (rgb(0xC9CFD9), rgb(0xEEF0F3), rgb(0xFFD767)),  # 2007 R1
    (rgb(0xBCD6F5), rgb(0xE3EEFB), rgb(0xFFD767)),  # 2007 blue
    (rgb(0x3A3C40), rgb(0x5E6166), rgb(0xFFD767)),  # 2007 obsidian
    (rgb(0xD6DBE1), rgb(0xF6F7F9), rgb(0xFFD767)),  # 2007 silver
    (rgb(0xBCD6F5), rgb(0xE3EEFB), rgb(0x6FD14C)),  # R3 blue
    (rgb(0x3A3C40), rgb(0x5E6166), rgb(0x6FD14C)),  # R3 obsidian
    (rgb(0xD6DBE1), rgb(0xF6F7F9), rgb(0x6FD14C)),  # R3 silver
    (rgb(0xE2E2E2), rgb(0xF4F4F4), rgb(0xFDE28E)),  # 2010 R1
    (rgb(0xCFDDEE), rgb(0xE7EFF9), rgb(0xFDE28E)),  # 2010 blue
    (rgb(0xE1E4E8), rgb(0xF7F8F9), rgb(0xFDE28E)),  # 2010 silver
    (rgb(0x383838), rgb(0x5A5A5A), rgb(0xFDE28E)),  # 2010 black
]


def switcher_strip(size):
    img = Image(size * len(SWITCHER_THEMES), size)
    for i, (cap, body, accent) in enumerate(SWITCHER_THEMES):
        x = i * size
        m = max(1, size // 16)
        img.round_rect(x + m, m, x + size - m, size - m, size / 8.0, solid(body))
        capb = m + max(3, size // 4)
        img.round_rect(x + m, m, x + size - m, capb, size / 8.0, vgrad(m, capb, [(0, shade(cap, 0.35)), (1, cap)]),
                       corners=(1, 1, 0, 0))
        img.rect(x + m + size // 6, capb + size // 6, x + size // 2, capb + size // 6 + max(2, size // 8),
                 solid(accent))
        img.frame(x + m, m, x + size - m, size - m, size / 8.0, shade(cap, -0.35), 1.0)
    return img


# ---------------------------------------------------------------- output
def write(results, preview):
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        if f.endswith(".bmp"):
            os.remove(os.path.join(OUT, f))
    lines = ["// Skin bitmaps of the Office 2007 and 2010 themes and the theme switcher's icon strips.",
             "// Generated by tools/skins/make_skins.py; do not edit.", ""]
    for rid in sorted(results):
        img, prep = results[rid]
        if prep == "K":
            data = img.keyed().bmp(24)
        elif prep == "O":
            data = img.bmp(24)
        elif prep == "F":
            data = img.bmp(32, premultiplied=True)
        else:
            data = img.bmp(32)
        name = "%d.bmp" % rid
        with open(os.path.join(OUT, name), "wb") as fh:
            fh.write(data)
        lines.append('%d BITMAP "toolkit/paint/res/skins/%s"' % (rid, name))
    lines.append("")
    lines.append("// Theme switcher: 16, 24 and 32 pixel strips (version 1; 20 items, 0 = separator).")
    items = "29750, 29751, 29752, 29753, 29754, 29755, 29756, 0, 29757, 29758, 29759, 29760, 29761, 29762, " \
            "29763, 0, 29764, 29765, 29766, 29767"
    for rid, size in ((29740, 16), (29741, 24), (29742, 32)):
        lines.append("%d 241" % rid)
        lines.append("BEGIN")
        lines.append("    1, %d, %d, 20, %s" % (size, size, items))
        lines.append("END")
    with open(RC2, "w") as fh:
        fh.write("\n".join(lines) + "\n")
    if preview:
        write_preview(results)


def write_preview(results):
    imgs = [(rid, img) for rid, (img, _) in sorted(results.items())]
    scale = 2
    width = 1400
    x = y = 0
    row_h = 0
    placed = []
    for rid, img in imgs:
        w, h = min(img.w, 520) * scale, min(img.h, 400) * scale
        if x + w > width:
            x, y, row_h = 0, y + row_h + 6, 0
        placed.append((rid, img, x, y))
        x += w + 6
        row_h = max(row_h, h)
    sheet = Image(width, y + row_h + 6, (200, 200, 200, 255))
    for rid, img, px, py in placed:
        for yy in range(min(img.h, 400)):
            for xx in range(min(img.w, 520)):
                p = img.get(xx, yy)
                for dy in range(scale):
                    for dx in range(scale):
                        sheet.blend(px + xx * scale + dx, py + yy * scale + dy, p[:3], p[3] / 255.0)
    path = os.path.join(ROOT, "build", "skins-preview.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as fh:
        fh.write(sheet.png())
    print("preview:", path)


def main():
    results = {}
    cols = F07 + F10
    for role, ids, size, prep in ROLES:
        for col, rid in enumerate(ids):
            if rid is None or rid in results:
                continue
            p = PALETTES[cols[col]]
            sz = size
            if sz is None:
                lst = SIZES[role]
                sz = lst[col] if col < len(lst) else lst[-1]
            if isinstance(prep, tuple):
                pr = prep[0] if col == 0 else (prep[1] if col < 4 else prep[2])
            else:
                pr = prep
            results[rid] = (make_role(role, sz, p, col), pr)
    for rid, v in scroll_elements().items():
        results.setdefault(rid, v)
    results[29238] = (tip_frame(), "K")
    results[29515] = (progress_strip(), "A")
    results[29516] = (progress_track(), "A")
    for rid, size in ((29740, 16), (29741, 24), (29742, 32)):
        results[rid] = (switcher_strip(size), "A")
    write(results, "--preview" in sys.argv)
    print("%d bitmaps" % len(results))


if __name__ == "__main__":
    main()
