#!/usr/bin/env python3
"""Content of the screens outside a stage, all drawn here:

  content/sprites/map/map_point_*    mission points, stars and banners (the map's tiles: make_map.py)
  content/sprites/menu/*.png         the main menu bars, avatars, settings and shop pieces
  content/sprites/icons/<mesh>.png   equipment icons, one per equipmentMeshName of the catalogue
  content/ui/UIMainMenuPanel.json    the frame: top bar, content area, bottom bar, fade, avatars
  content/ui/UIChallengePanel.json   the map screen and the mission info panel
  content/ui/UIEquipmentPanel.json   the equipment shop (a template the main menu copies)
  content/ui/UISettingPanel.json     the settings popup

Run from anywhere: python3 tools/menus/make_menus.py [--layouts-only]
The mission points come from make_map.py, which draws the path they sit on, so the two agree.
Widget nodes are named after the panel fields that refer to them (see src/engine/ui/LayoutFile.h).
"""
import json
import math
import os
import random
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
UI_LAYER = 5

# The map's geometry, points and tile art come from make_map.py (all missions).
sys.path.insert(0, HERE)
from make_map import MAP_H, MAP_W, POINTS_OFFSET, TILE_H, hard, mission_points, tile_sprites  # noqa: E402
SIDE_W = 900            # a mirrored tile beside the map, for windows up to 2550 units wide

# --- PNG writing ---


def write_png(path, w, h, rows):
    """rows: list of h bytearrays of w * 4 RGBA bytes, top row first."""
    raw = bytearray()
    for r in rows:
        raw.append(0)
        raw += r

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def cover(d):
    return max(0.0, min(1.0, 0.5 - d))


def sd_round_rect(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_ellipse(x, y, cx, cy, rx, ry):
    # Not exact, but smooth enough for soft shapes.
    k = math.hypot((x - cx) / rx, (y - cy) / ry)
    return (k - 1) * min(rx, ry)


def sd_segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def sd_polygon(x, y, pts):
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = min(d, sd_segment(x, y, ax, ay, bx, by, 0))
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(turn + i * 180 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Canvas:
    """Straight-alpha RGBA floats; y grows downwards as in the file."""

    def __init__(self, w, h, fill=(0.0, 0.0, 0.0, 0.0)):
        self.w, self.h = w, h
        self.px = [fill] * (w * h)

    def blend(self, i, col, c):
        sa = col[3] * c
        if sa <= 0:
            return
        dst = self.px[i]
        da = dst[3]
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        self.px[i] = tuple((col[k] * sa + dst[k] * da * (1 - sa)) / oa for k in range(3)) + (oa,)

    def shape(self, sd, fill, box=None, grad=None):
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(x1) + 3), min(self.h, int(y1) + 3)
        for y in range(y0, y1):
            for x in range(x0, x1):
                c = cover(sd(x + 0.5, y + 0.5))
                if c > 0:
                    self.blend(y * self.w + x, grad(x + 0.5, y + 0.5) if grad else fill, c)

    def rows(self):
        out = []
        for y in range(self.h):
            r = bytearray()
            for x in range(self.w):
                p = self.px[y * self.w + x]
                r += bytes(max(0, min(255, int(round(v * 255)))) for v in p)
            out.append(r)
        return out

    def save(self, folder, name):
        write_png(os.path.join(CONTENT, "sprites", folder, name + ".png"), self.w, self.h, self.rows())


def vgrad(top, bottom, h, y0=0):
    def g(x, y):
        t = max(0.0, min(1.0, (y - y0) / max(1, h)))
        return mix(top, bottom, t)
    return g


# --- small sprites ---


def save_canvas(c, folder, name):
    c.save(folder, name)


def disc_button(name, top, bottom, rim, size=100, ring=None, lock=False):
    c = Canvas(size, size)
    m = size / 2
    c.shape(lambda x, y: sd_circle(x, y, m, m + 4, m - 6), hexc("#000000", 0.3))
    c.shape(lambda x, y: sd_circle(x, y, m, m, m - 6), rim)
    c.shape(lambda x, y: sd_circle(x, y, m, m, m - 13), None, grad=vgrad(top, bottom, size))
    c.shape(lambda x, y: sd_ellipse(x, y, m, m * 0.62, m * 0.55, m * 0.22), hexc("#ffffff", 0.25))
    if ring:
        c.shape(lambda x, y: abs(sd_circle(x, y, m, m, m - 3)) - 2.5, ring)
    if lock:
        c.shape(lambda x, y: abs(sd_round_rect(x, y, m, m - 8, 11, 13, 9)) - 3.5, hexc("#e8e8e8"))
        c.shape(lambda x, y: sd_round_rect(x, y, m, m + 8, 17, 13, 4), hexc("#e8e8e8"))
        c.shape(lambda x, y: sd_circle(x, y, m, m + 6, 4), hexc("#6a7078"))
    c.save("map", name)


def star_row_small(name, lit):
    w, h = 120, 40
    c = Canvas(w, h)
    gold_t, gold_b, gold_o = hexc("#fff27a"), hexc("#f0a21c"), hexc("#8a4a0c")
    grey_t, grey_b, grey_o = hexc("#c8ced6"), hexc("#8a929c"), hexc("#4a5058")
    for i in range(3):
        cx, cy = 22 + i * 38, 22 if i != 1 else 18
        t, b, o = (gold_t, gold_b, gold_o) if i < lit else (grey_t, grey_b, grey_o)
        outer = star_points(cx, cy, 18, 7.6)
        inner = star_points(cx, cy, 15, 6.3)
        c.shape(lambda x, y, p=outer: sd_polygon(x, y, p), o, (cx - 20, 0, cx + 20, h))
        c.shape(lambda x, y, p=inner: sd_polygon(x, y, p), None, (cx - 20, 0, cx + 20, h), grad=vgrad(t, b, 30, cy - 15))
    c.save("map", name)


def banner(folder, name, w, h, top, bottom, rim):
    c = Canvas(w, h)
    pts = [(6, 6), (w - 6, 6), (w - 24, h / 2), (w - 6, h - 6), (6, h - 6), (24, h / 2)]
    c.shape(lambda x, y: sd_polygon(x, y, pts), rim)
    inner = [(14, 11), (w - 16, 11), (w - 32, h / 2), (w - 16, h - 11), (14, h - 11), (30, h / 2)]
    c.shape(lambda x, y: sd_polygon(x, y, inner), None, grad=vgrad(top, bottom, h))
    c.save(folder, name)


def rounded(folder, name, w, h, top, bottom, border=None, radius=20, bw=3):
    c = Canvas(w, h)
    if border:
        c.shape(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), border)
        c.shape(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 1 - bw, h / 2 - 1 - bw, max(2, radius - bw)),
                None, grad=vgrad(top, bottom, h))
    else:
        c.shape(lambda x, y: sd_round_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), None,
                grad=vgrad(top, bottom, h))
    c.save(folder, name)


def face(name, skin, hair, shirt, style):
    s = 128
    c = Canvas(s, s)
    m = s / 2
    c.shape(lambda x, y: sd_circle(x, y, m, m, 62), None, grad=vgrad(hexc("#9ad8ff"), hexc("#4a9ae0"), s))
    c.shape(lambda x, y: max(sd_circle(x, y, m, 148, 56), sd_circle(x, y, m, m, 62)), hexc(shirt))
    if style == "long":
        c.shape(lambda x, y: max(sd_round_rect(x, y, m, 70, 40, 40, 26), sd_circle(x, y, m, m, 62)), hexc(hair))
    c.shape(lambda x, y: sd_ellipse(x, y, m, 62, 32, 36), hexc(skin))
    if style == "cap":
        c.shape(lambda x, y: sd_ellipse(x, y, m, 36, 36, 18), hexc(hair))
        c.shape(lambda x, y: sd_round_rect(x, y, m + 22, 42, 22, 5, 4), hexc(hair))
    elif style == "spiky":
        pts = [(m - 34, 52), (m - 30, 22), (m - 16, 34), (m - 6, 14), (m + 6, 32), (m + 18, 16), (m + 26, 34),
               (m + 36, 26), (m + 34, 52), (m, 40)]
        c.shape(lambda x, y: sd_polygon(x, y, pts), hexc(hair))
    else:
        c.shape(lambda x, y: max(sd_ellipse(x, y, m, 40, 36, 22), -(y - 46)), hexc(hair))
    for ex in (m - 12, m + 12):
        c.shape(lambda x, y, ex=ex: sd_circle(x, y, ex, 62, 4.5), hexc("#2a1a10"))
    c.shape(lambda x, y: max(abs(sd_circle(x, y, m, 70, 12)) - 2.2, -(y - 74)), hexc("#a83a2a"))
    c.shape(lambda x, y: sd_circle(x, y, m - 20, 74, 5), hexc("#ff8a8a", 0.5))
    c.shape(lambda x, y: sd_circle(x, y, m + 20, 74, 5), hexc("#ff8a8a", 0.5))
    c.shape(lambda x, y: abs(sd_circle(x, y, m, m, 61)) - 2.5, hexc("#ffffff"))
    c.save("menu", name)


def icon(kind, tier):
    """Equipment icon: tier 1..6 gets richer colours."""
    s = 128
    c = Canvas(s, s)
    woods = ["#b07a3a", "#9a5a2a", "#7a4a22", "#5a3a22", "#2a3038", "#3a1a4a"]
    accents = ["#c8c8c8", "#d8b048", "#48a8d8", "#58c858", "#e05a3a", "#f0c020"]
    wood, accent = hexc(woods[tier - 1]), hexc(accents[tier - 1])
    c.shape(lambda x, y: sd_round_rect(x, y, 64, 64, 60, 60, 22), None,
            grad=vgrad(hexc("#ffffff", 0.0), hexc("#ffffff", 0.0), s))
    if kind == "Bow":
        # A recurve bow standing upright with its string, drawn as a thick arc.
        def limb(x, y):
            d = abs(sd_circle(x, y, 118, 64, 84)) - 6.5
            return max(d, -(x - 26), abs(y - 64) - 52)
        c.shape(lambda x, y: min(sd_segment(x, y, 56, 12, 56, 116, 1.6), 1e9), hexc("#f4f0e0"))
        c.shape(limb, wood)
        c.shape(lambda x, y: sd_round_rect(x, y, 35, 64, 8, 14, 4), accent)
        for ty in (14, 114):
            c.shape(lambda x, y, ty=ty: sd_circle(x, y, 52 if ty == 14 else 52, ty, 5), accent)
    elif kind == "Arrow":
        ax, ay, bx, by = 22, 108, 104, 24
        c.shape(lambda x, y: sd_segment(x, y, ax, ay, bx, by, 4), wood)
        head = [(bx + 12, by - 12), (bx - 16, by - 2), (bx - 2, by + 16)]
        c.shape(lambda x, y: sd_polygon(x, y, head), accent)
        for off in (0, 12):
            f1 = [(ax + off + 2, ay - off - 2), (ax + off - 16, ay - off - 20), (ax + off + 6, ay - off - 18)]
            f2 = [(ax + off + 2, ay - off - 2), (ax + off + 20, ay - off + 16), (ax + off + 18, ay - off - 6)]
            c.shape(lambda x, y, p=f1: sd_polygon(x, y, p), hexc("#f4f0e0") if tier < 4 else accent)
            c.shape(lambda x, y, p=f2: sd_polygon(x, y, p), hexc("#f4f0e0") if tier < 4 else accent)
    else:
        # A scope: a tube with two rings and a lens.
        c.shape(lambda x, y: sd_round_rect(x, y, 64, 64, 46, 15, 10), None, grad=vgrad(hexc("#5a606a"), wood, 40, 50))
        c.shape(lambda x, y: sd_round_rect(x, y, 22, 64, 10, 22, 5), wood)
        c.shape(lambda x, y: sd_round_rect(x, y, 106, 64, 10, 24, 5), wood)
        c.shape(lambda x, y: sd_round_rect(x, y, 52, 64, 5, 18, 2), accent)
        c.shape(lambda x, y: sd_round_rect(x, y, 78, 64, 5, 18, 2), accent)
        c.shape(lambda x, y: sd_ellipse(x, y, 113, 64, 4, 18), hexc("#8ad8ff"))
        c.shape(lambda x, y: sd_round_rect(x, y, 64, 92, 16, 6, 3), hexc("#3a3e44"))
    # Tier pips along the bottom.
    for i in range(tier):
        px = 64 + (i - (tier - 1) / 2) * 12
        c.shape(lambda x, y, px=px: sd_circle(x, y, px, 121, 4), accent)
    c.save("icons", "%s_%d" % (kind, tier))


def menu_sprites():
    # Bars.
    # The bars fill their whole rectangles (a clear edge would show the black behind the menus).
    c = Canvas(16, 130)
    c.shape(lambda x, y: -10, None, grad=vgrad(hexc("#2a5a9a"), hexc("#1a3a6a"), 126))
    c.shape(lambda x, y: -10 if y > 126 else 10, hexc("#0e2238"))
    c.save("menu", "menu_top_bg")
    c = Canvas(16, 150)
    c.shape(lambda x, y: -10, None, grad=vgrad(hexc("#f4e2b8"), hexc("#d8b878"), 150))
    c.shape(lambda x, y: -10 if y < 5 else 10, hexc("#8a5a2a"))
    c.save("menu", "menu_bottom_bg")
    rounded("menu", "menu_box", 170, 56, hexc("#0e2238", 0.75), hexc("#0e2238", 0.9), border=hexc("#7fb8ff", 0.8),
            radius=26, bw=2)
    rounded("menu", "menu_tab", 230, 136, hexc("#fff8e6", 0.0), hexc("#fff8e6", 0.0), radius=24)
    rounded("menu", "menu_tab_choose", 230, 136, hexc("#ffe27a", 0.9), hexc("#f0a21c", 0.9), border=hexc("#8a4a0c"),
            radius=24, bw=4)
    # Plus.
    c = Canvas(48, 48)
    c.shape(lambda x, y: sd_circle(x, y, 24, 24, 21), hexc("#2a8a1a"))
    c.shape(lambda x, y: sd_circle(x, y, 24, 24, 18), None, grad=vgrad(hexc("#9ae86a"), hexc("#4ab82a"), 48))
    c.shape(lambda x, y: min(sd_round_rect(x, y, 24, 24, 11, 3.5, 1.5), sd_round_rect(x, y, 24, 24, 3.5, 11, 1.5)),
            hexc("#ffffff"))
    c.save("menu", "menu_btn_plus")
    # Diamond.
    c = Canvas(64, 64)
    outer = [(14, 24), (24, 12), (40, 12), (50, 24), (32, 54)]
    c.shape(lambda x, y: sd_polygon(x, y, outer), hexc("#1a5aa8"))
    c.shape(lambda x, y: sd_polygon(x, y, outer) + 3, None, grad=vgrad(hexc("#a8f0ff"), hexc("#3a9ae8"), 50, 10))
    c.shape(lambda x, y: sd_polygon(x, y, [(24, 15), (40, 15), (32, 24)]), hexc("#ffffff", 0.55))
    c.save("menu", "menu_icon_diamond")
    # Heart.
    c = Canvas(64, 64)
    heart = lambda x, y: min(sd_circle(x, y, 22, 24, 13), sd_circle(x, y, 42, 24, 13),
                             sd_polygon(x, y, [(10, 30), (54, 30), (32, 56)]))
    c.shape(lambda x, y: heart(x, y) - 2, hexc("#8a1020"))
    c.shape(heart, None, grad=vgrad(hexc("#ff7a8a"), hexc("#e0203a"), 50, 10))
    c.shape(lambda x, y: sd_ellipse(x, y, 20, 20, 6, 4), hexc("#ffffff", 0.6))
    c.save("menu", "menu_icon_heart")
    # Gear.
    c = Canvas(72, 72)
    def gear(x, y):
        a = math.atan2(y - 36, x - 36)
        r = 27 + 5 * max(-1.0, min(1.0, math.sin(a * 8) * 3))
        return math.hypot(x - 36, y - 36) - r
    c.shape(lambda x, y: gear(x, y) - 2, hexc("#3a4048"))
    c.shape(gear, None, grad=vgrad(hexc("#e8eef4"), hexc("#9aa4b0"), 72))
    c.shape(lambda x, y: sd_circle(x, y, 36, 36, 10), hexc("#3a4048"))
    c.save("menu", "menu_btn_setting")
    # Go to the current stage: a location pin on a disc.
    c = Canvas(110, 110)
    c.shape(lambda x, y: sd_circle(x, y, 55, 59, 48), hexc("#000000", 0.3))
    c.shape(lambda x, y: sd_circle(x, y, 55, 55, 48), hexc("#ffffff"))
    c.shape(lambda x, y: sd_circle(x, y, 55, 55, 43), None, grad=vgrad(hexc("#ffb24a"), hexc("#f06a10"), 110))
    pin = lambda x, y: min(sd_circle(x, y, 55, 46, 17), sd_polygon(x, y, [(40, 52), (70, 52), (55, 80)]))
    c.shape(pin, hexc("#ffffff"))
    c.shape(lambda x, y: sd_circle(x, y, 55, 46, 7), hexc("#f06a10"))
    c.save("menu", "menu_btn_goto")
    # Daily gift: a wrapped box.
    c = Canvas(110, 110)
    c.shape(lambda x, y: sd_circle(x, y, 55, 59, 48), hexc("#000000", 0.3))
    c.shape(lambda x, y: sd_circle(x, y, 55, 55, 48), hexc("#ffffff"))
    c.shape(lambda x, y: sd_circle(x, y, 55, 55, 43), None, grad=vgrad(hexc("#c87aff"), hexc("#7a3ad0"), 110))
    c.shape(lambda x, y: sd_round_rect(x, y, 55, 64, 24, 18, 3), hexc("#ff5a6a"))
    c.shape(lambda x, y: sd_round_rect(x, y, 55, 44, 28, 7, 3), hexc("#ff7a8a"))
    c.shape(lambda x, y: min(sd_round_rect(x, y, 55, 60, 5, 24, 1), sd_round_rect(x, y, 55, 44, 28, 3, 1)), hexc("#ffe24a"))
    c.shape(lambda x, y: min(sd_ellipse(x, y, 45, 33, 9, 6), sd_ellipse(x, y, 65, 33, 9, 6)), hexc("#ffe24a"))
    c.save("menu", "menu_btn_gift")
    # Bottom bar icons: map, bow, shop.
    c = Canvas(96, 96)
    c.shape(lambda x, y: sd_polygon(x, y, [(10, 22), (34, 12), (62, 22), (86, 12), (86, 76), (62, 86), (34, 76), (10, 86)]),
            hexc("#f4e2b8"))
    c.shape(lambda x, y: abs(sd_polygon(x, y, [(10, 22), (34, 12), (62, 22), (86, 12), (86, 76), (62, 86), (34, 76),
                                             (10, 86)])) - 2, hexc("#8a5a2a"))
    c.shape(lambda x, y: min(sd_segment(x, y, 22, 70, 40, 48, 3), sd_segment(x, y, 40, 48, 58, 58, 3),
                             sd_segment(x, y, 58, 58, 70, 32, 3)), hexc("#c8402a"))
    c.shape(lambda x, y: min(sd_segment(x, y, 64, 26, 76, 38, 3), sd_segment(x, y, 76, 26, 64, 38, 3)), hexc("#c8402a"))
    c.save("menu", "menu_icon_map")
    c = Canvas(96, 96)
    c.shape(lambda x, y: max(abs(sd_circle(x, y, 96, 48, 66)) - 6, -(x - 30), abs(y - 48) - 42), hexc("#8a5a2a"))
    c.shape(lambda x, y: sd_segment(x, y, 47, 8, 47, 88, 1.6), hexc("#ffffff"))
    c.shape(lambda x, y: sd_segment(x, y, 14, 48, 84, 48, 3), hexc("#5a3a1a"))
    c.shape(lambda x, y: sd_polygon(x, y, [(92, 48), (76, 38), (76, 58)]), hexc("#9aa4b0"))
    c.save("menu", "menu_icon_bow")
    c = Canvas(96, 96)
    c.shape(lambda x, y: sd_round_rect(x, y, 48, 58, 34, 26, 6), hexc("#f0a21c"))
    c.shape(lambda x, y: sd_round_rect(x, y, 48, 34, 40, 10, 4), hexc("#e05a3a"))
    for i in range(4):
        c.shape(lambda x, y, i=i: sd_round_rect(x, y, 18 + i * 20, 34, 5, 10, 2), hexc("#ffffff", 0.7))
    c.shape(lambda x, y: sd_circle(x, y, 48, 60, 12), hexc("#fff27a"))
    c.save("menu", "menu_icon_shop")
    # Avatars and the frame the map's marker uses.
    face("menu_face_1", "#ffd8b0", "#5a3a1a", "#3a8ad0", "short")
    face("menu_face_2", "#f4c8a0", "#2a1a10", "#d04a3a", "long")
    face("menu_face_3", "#e8b088", "#c8402a", "#3aa84a", "cap")
    face("menu_face_4", "#ffe0c0", "#f0c040", "#8a4ad0", "spiky")
    c = Canvas(120, 140)
    pin = lambda x, y: min(sd_circle(x, y, 60, 56, 52), sd_polygon(x, y, [(26, 88), (94, 88), (60, 136)]))
    c.shape(lambda x, y: pin(x, y) - 1, hexc("#8a3a06"))
    c.shape(pin, None, grad=vgrad(hexc("#ffd24a"), hexc("#f08a10"), 140))
    c.shape(lambda x, y: sd_circle(x, y, 60, 56, 43), hexc("#ffffff"))
    c.save("map", "map_avatar_pin")
    # Settings pieces.
    rounded("menu", "menu_switch_row", 420, 100, hexc("#ffffff", 0.85), hexc("#f2e2c0", 0.85), border=hexc("#c89a5a"),
            radius=24, bw=3)
    c = Canvas(64, 64)
    c.shape(lambda x, y: sd_round_rect(x, y, 32, 32, 26, 26, 8), hexc("#8a5a2a"))
    c.shape(lambda x, y: sd_round_rect(x, y, 32, 32, 22, 22, 6), hexc("#fff8e6"))
    c.save("menu", "menu_check_box")
    c = Canvas(64, 64)
    c.shape(lambda x, y: min(sd_segment(x, y, 14, 34, 27, 48, 6), sd_segment(x, y, 27, 48, 52, 14, 6)), hexc("#2a9a1a"))
    c.save("menu", "menu_check_tick")
    c = Canvas(72, 72)
    c.shape(lambda x, y: min(sd_circle(x, y, 24, 54, 10), sd_circle(x, y, 52, 48, 10),
                             sd_segment(x, y, 32, 54, 32, 16, 3.5), sd_segment(x, y, 60, 48, 60, 10, 3.5),
                             sd_segment(x, y, 32, 16, 60, 10, 4.5)), hexc("#3a6ad0"))
    c.save("menu", "menu_icon_music")
    c = Canvas(72, 72)
    c.shape(lambda x, y: min(sd_round_rect(x, y, 18, 36, 8, 11, 2),
                             sd_polygon(x, y, [(22, 28), (40, 12), (40, 60), (22, 44)])), hexc("#3a6ad0"))
    for r in (14, 24):
        c.shape(lambda x, y, r=r: max(abs(sd_circle(x, y, 40, 36, r)) - 2.5, -(x - 46)), hexc("#3a6ad0"))
    c.save("menu", "menu_icon_sound")

    # Map points and stars.
    disc_button("map_point_new", hexc("#8ee05a"), hexc("#3c9a22"), hexc("#ffffff"), ring=hexc("#fff27a"))
    disc_button("map_point_new_hard", hexc("#ff8a6a"), hexc("#d02a1a"), hexc("#ffffff"), ring=hexc("#fff27a"))
    disc_button("map_point_pass", hexc("#6ac4ff"), hexc("#2a6ad0"), hexc("#ffffff"), size=90)
    disc_button("map_point_pass_hard", hexc("#ff9a4a"), hexc("#c8501a"), hexc("#ffffff"), size=90)
    disc_button("map_point_lock", hexc("#aab0b8"), hexc("#6a7078"), hexc("#e8e8e8"), size=80, lock=True)
    disc_button("map_point_lock_hard", hexc("#b88a8a"), hexc("#7a4a4a"), hexc("#e8d0d0"), size=80, lock=True)
    for k in (1, 2, 3):
        star_row_small("map_stars_%d" % k, k)
    banner("map", "map_banner_hard", 260, 64, hexc("#ff6a4a"), hexc("#c8201a"), hexc("#6a0a06"))
    banner("map", "map_banner_normal", 260, 64, hexc("#8ee05a"), hexc("#3c9a22"), hexc("#1e5a10"))
    rounded("map", "map_row_bg", 540, 88, hexc("#ffffff", 0.75), hexc("#f6e6c0", 0.75), border=hexc("#c89a5a"),
            radius=22, bw=3)

    # Shop pieces.
    c = Canvas(16, 256)
    c.shape(lambda x, y: -10, None, grad=vgrad(hexc("#fff4dc"), hexc("#e8cfa0"), 256))
    c.save("menu", "shop_bg")
    rounded("menu", "shop_tab_on", 210, 80, hexc("#ffe27a"), hexc("#f0a21c"), border=hexc("#8a4a0c"), radius=24, bw=4)
    rounded("menu", "shop_tab_off", 210, 80, hexc("#f4f0e8"), hexc("#c8c0b0"), border=hexc("#8a806e"), radius=24, bw=4)
    rounded("menu", "shop_cost_tab", 200, 64, hexc("#ffffff", 0.8), hexc("#f0e4cc", 0.8), border=hexc("#c8a878"),
            radius=20, bw=2)
    rounded("menu", "shop_cost_choose", 200, 10, hexc("#f08a10"), hexc("#c85a06"), radius=5)
    c = Canvas(700, 310)
    c.shape(lambda x, y: sd_round_rect(x, y, 350, 155, 348, 153, 28), None,
            grad=vgrad(hexc("#3a5a8a"), hexc("#1a2a48"), 310))
    c.shape(lambda x, y: sd_ellipse(x, y, 350, 262, 220, 34), hexc("#ffffff", 0.12))
    c.shape(lambda x, y: sd_ellipse(x, y, 350, 262, 150, 22), hexc("#ffffff", 0.12))
    c.save("menu", "shop_preview_bg")
    rounded("menu", "shop_item_bg", 196, 186, hexc("#ffffff"), hexc("#eadcc0"), border=hexc("#b08a5a"), radius=22, bw=3)
    c = Canvas(204, 194)
    c.shape(lambda x, y: abs(sd_round_rect(x, y, 102, 97, 98, 93, 24)) - 4, hexc("#ff9a1a"))
    c.save("menu", "shop_item_sel")
    banner("menu", "shop_used_tag", 110, 40, hexc("#8ee05a"), hexc("#3c9a22"), hexc("#1e5a10"))
    c = Canvas(48, 48)
    c.shape(lambda x, y: sd_circle(x, y, 24, 24, 20), hexc("#2a9a1a"))
    c.shape(lambda x, y: min(sd_segment(x, y, 14, 25, 21, 32, 3.5), sd_segment(x, y, 21, 32, 34, 16, 3.5)),
            hexc("#ffffff"))
    c.save("menu", "shop_owned_mark")
    rounded("menu", "shop_stat_row", 330, 54, hexc("#ffffff", 0.8), hexc("#f0e4cc", 0.8), border=hexc("#c8a878"),
            radius=18, bw=2)
    rounded("menu", "menu_popup", 520, 320, hexc("#fff8e6"), hexc("#f2dcae"), border=hexc("#8a5a2a"), radius=30, bw=5)
    print("  menu, map and shop sprites")


# --- layouts ---


def rt(size=(100, 100), pos=(0, 0), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    c = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "pivot": list(pivot), "sizeDelta": list(size)}
    if pos != (0, 0):
        c["anchoredPosition"] = list(pos)
    return c


def stretch(bottom=0, top=0, left=0, right=0):
    """Fills the parent less the insets."""
    return rt((-(left + right), -(bottom + top)), ((left - right) / 2, (bottom - top) / 2), (0, 0), (1, 1))


def node(name, comps, children=(), active=True, scale=None):
    n = {"name": name, "layer": UI_LAYER, "components": list(comps)}
    if not active:
        n["active"] = False
    if scale is not None:
        n["scale"] = scale
    if children:
        n["children"] = list(children)
    return n

def bleed(n):
    """On a window wider than the 750-unit column, the widget reaches the window's sides."""
    n["components"][0]["bleed"] = True
    return n



def image(sprite=None, color=None, raycast=True, **extra):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(s, size=30, color="#ffffff", align="MiddleCenter", outline=False, outline_color=None):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}
    if outline:
        c["outline"] = True
        c["outlineColor"] = outline_color or "#000000c0"
        c["outlineDistance"] = [2, -2]
    return c


def label(name, s, size, pos, box, color="#ffffff", align="MiddleCenter", outline=False, anchor=(0.5, 0.5),
          outline_color=None, active=True):
    return node(name, [rt(box, pos, anchor), text(s, size, color, align, outline, outline_color)], active=active)


def pic(name, sprite, size, pos=(0, 0), anchor=(0.5, 0.5), raycast=False, active=True, scale=None, **extra):
    return node(name, [rt(size, pos, anchor), image(sprite, raycast=raycast, **extra)], active=active, scale=scale)


def btn(name, caption, pos, sprite="btn_green", size=(240, 92), font=36, anchor=(0.5, 0.5), button=False,
        active=True):
    """A pressable picture with a caption; the Button component only where code adds listeners to it."""
    comps = [rt(size, pos, anchor), image(sprite)]
    if button:
        comps.append({"type": "Button"})
    kids = [label("Text", caption, font, (0, 3), (size[0] - 20, size[1] - 16), outline=True,
                  outline_color="#00000080")] if caption else []
    return node(name, comps, kids, active=active)


# The main menu.

def top_bar():
    def box(name, x, icon_node, txt, plus):
        return node(name, [rt((160, 56), (x, 6)), image("menu_box", raycast=False)], [
            icon_node,
            # 24 units hold a grouped six-figure balance ("123,250") between the icon and the plus.
            label(txt, "0", 24, (4, 0), (90, 48), outline=True, outline_color="#00000080"),
            # The plus is drawn small; it takes presses over a 70-unit square, 40 pixels on the smallest windows.
            node(plus, [rt((70, 70), (66, 0)), image(color="#ffffff00")], [pic("Plus", "menu_btn_plus", (48, 48))])])
    return bleed(node("ImgTop", [rt((0, 130), (0, 0), (0, 1), (1, 1), pivot=(0.5, 1)), image("menu_top_bg")], [
        node("BtnFace", [rt((96, 96), (52, -2), (0, 0.5)), image("menu_face_1", color="#ffffff00")], [
            pic("ImgFace", "menu_face_1", (92, 92))]),
        box("ImgMoneyBox", -160, pic("IconCoin", "icon_coin", (50, 50), (-72, 0)), "Txt_PlayerMoney", "BtnAddMoney"),
        box("ImgDiamondBox", 15, pic("IconDiamond", "menu_icon_diamond", (52, 52), (-72, 0)), "Txt_PlayerDiamond",
            "BtnAddDiamond"),
        box("ImgHPBox", 190, pic("IconHeart", "menu_icon_heart", (52, 52), (-72, 0)), "Txt_PlayerHP", "BtnAddHP"),
        label("Txt_PlayerHPRecoveTime", "", 24, (190, -42), (160, 32), color="#bfe6ff"),
        node("SettingBtn", [rt((70, 70), (-42, 4), (1, 0.5)), image("menu_btn_setting"), {"type": "Button"}])]))


def bottom_bar():
    def tab(name, x, icon_sprite, caption):
        return node(name, [rt((230, 136), (x, 0)), image("menu_tab")], [
            pic("ImgChoose", "menu_tab_choose", (230, 136), scale=[0, 0, 1]),
            pic("Icon", icon_sprite, (88, 88), (0, 14)),
            label("Txt", caption, 30, (0, -46), (200, 40), color="#5a3a1a")])
    return bleed(node("ImgBottom", [rt((0, 150), (0, 0), (0, 0), (1, 0), pivot=(0.5, 0)), image("menu_bottom_bg")], [
        tab("BtnGame", -250, "menu_icon_map", "关卡"),
        tab("BtnEquipment", 0, "menu_icon_bow", "装备"),
        tab("BtnShop", 250, "menu_icon_shop", "商店")]))


def face_panel():
    faces = [node(str(k), [rt((116, 116), (-195 + (k - 1) * 130, -10)), image("menu_face_%d" % k)]) for k in (1, 2, 3, 4)]
    return bleed(node("FacePanel", [stretch(), image(color="#000000a0")], [
        node("FaceBG", [rt((560, 320), (0, 60)), image("menu_popup")], [
            label("FaceTitle", "选择头像", 40, (0, 110), (400, 60), color="#5a3a1a"),
            node("FaceList", [rt((540, 130), (0, -10))], faces),
            node("BtnFaceClose", [rt((72, 72), (250, 130)), image("btn_close")])])], active=False))


def main_menu():
    bar_bottom, bar_top = 150, 130
    comp = {"type": "UIMainMenuPanel",
            "ImgContent": "MainMenu/ImgContent", "ImgTop": "MainMenu/ImgTop",
            "BtnGotoNowStage": "MainMenu/BtnGotoNowStage",
            "BtnAddDiamond": "MainMenu/ImgTop/ImgDiamondBox/BtnAddDiamond",
            "BtnAddMoney": "MainMenu/ImgTop/ImgMoneyBox/BtnAddMoney",
            "BtnAddHP": "MainMenu/ImgTop/ImgHPBox/BtnAddHP",
            "Txt_PlayerMoney": "MainMenu/ImgTop/ImgMoneyBox/Txt_PlayerMoney",
            "Txt_PlayerDiamond": "MainMenu/ImgTop/ImgDiamondBox/Txt_PlayerDiamond",
            "Txt_PlayerHP": "MainMenu/ImgTop/ImgHPBox/Txt_PlayerHP",
            "Txt_PlayerHPRecoveTime": "MainMenu/ImgTop/Txt_PlayerHPRecoveTime",
            "BtnGame": "MainMenu/ImgBottom/BtnGame", "BtnEquipment": "MainMenu/ImgBottom/BtnEquipment",
            "BtnShop": "MainMenu/ImgBottom/BtnShop", "SettingBtn": "MainMenu/ImgTop/SettingBtn",
            "WhitePanel": "WhitePanel", "freecoinbtn": "MainMenu/freecoinbtn",
            "BtnNewDayGift": "MainMenu/BtnNewDayGift", "BtnFace": "MainMenu/ImgTop/BtnFace",
            "FacePanel": "MainMenu/FacePanel", "FaceList": "MainMenu/FacePanel/FaceBG/FaceList",
            "BtnFaceClose": "MainMenu/FacePanel/FaceBG/BtnFaceClose", "ImgFace": "MainMenu/ImgTop/BtnFace/ImgFace",
            "FaceSprites": ["menu_face_1", "menu_face_2", "menu_face_3", "menu_face_4"]}
    menu = node("MainMenu", [stretch(), comp], [
        node("MapHost", [stretch()]),
        node("ImgContent", [stretch(bar_bottom, bar_top)]),
        node("BtnGotoNowStage", [rt((110, 110), (-76, 236), (1, 0)), image("menu_btn_goto")]),
        node("BtnNewDayGift", [rt((110, 110), (76, 236), (0, 0)), image("menu_btn_gift")], [
            label("Txt", "每日礼物", 24, (0, -66), (160, 34), outline=True)]),
        node("freecoinbtn", [rt((110, 110), (76, 380), (0, 0)), image("icon_coin"), {"type": "Button"}], active=False),
        bottom_bar(),
        top_bar(),
        face_panel()])
    white = bleed(node("WhitePanel", [stretch(), {"type": "Canvas", "overrideSorting": True, "sortingOrder": 100},
                                image(color="#00000000")], active=False))
    return node("UIMainMenuPanel", [stretch()], [menu, white])


# The challenge map.

def challenge_map():
    content_path = "ChallengeMap/ScrollView/Viewport/Content"
    tiles = []
    for i, sprite in enumerate(tile_sprites()):
        name = "ImgNewMap" if i == 0 else "ImgMap_%d" % (i + 1)
        # A unit of overlap hides any seam between tiles.
        tiles.append(node(name, [rt((MAP_W, TILE_H + 1), (0, i * TILE_H), (0.5, 0), pivot=(0.5, 0)), image(sprite)]))
        # Wide windows see past the map's sides: a dimmed mirror of the tile on each side.
        for side in (-1, 1):
            tiles.append(node("%s_Side%d" % (name, side), [
                rt((SIDE_W, TILE_H + 1), (side * (MAP_W + SIDE_W) / 2, i * TILE_H), (0.5, 0), pivot=(0.5, 0)),
                image(sprite, color="#9098a0", raycast=False)], scale=[-1, 1, 1]))
    tiles.append(label("Txt_ComingSoon", "更多关卡 敬请期待", 40, (0, MAP_H - 190), (600, 70), color="#ffffff",
                       anchor=(0.5, 0), outline=True, outline_color="#3a5a8a"))
    points = []
    for k, (x, y) in enumerate(mission_points(), start=1):
        points.append(node("Point_%d" % k, [rt((40, 40), (x, y), (0.5, 0)),
                                            image(color="#ff0000" if hard(k) else "#ffffff", raycast=False)]))
    parent_rt = rt((MAP_W, MAP_H), (0, POINTS_OFFSET), (0.5, 0), pivot=(0.5, 0))
    template = node("BtnMissionPrefab", [rt((100, 100), (0, 0), (0.5, 0)), image("map_point_new"), {"type": "Button"}], [
        label("Txt_Number", "", 40, (0, 3), (96, 60), outline=True, outline_color="#1a3a5ad0"),
        pic("ImgStar", "map_stars_3", (120, 40), (0, -62))], active=False)
    marker = node("PlayerFace", [rt((10, 10), (0, 0), (0.5, 0))], [
        node("PlayerFaceBG", [rt((110, 128), (0, 100)), image("map_avatar_pin", raycast=False)], [
            pic("ImgFace", "menu_face_1", (82, 82), (0, 10))])])
    scroll = {"type": "ScrollRect", "content": content_path, "viewport": "ChallengeMap/ScrollView/Viewport"}
    cmap = node("ChallengeMap", [stretch()], [
        bleed(node("ScrollView", [stretch(150, 130), image(color="#6a8a5a"), scroll], [
            node("Viewport", [stretch()], [
                node("Content", [rt((0, MAP_H), (0, 0), (0, 0), (1, 0), pivot=(0.5, 0))], [
                    node("MapPicture", [stretch()], tiles),
                    node("BtnMissionListParent", [parent_rt], points),
                    node("BtnMissionParent", [parent_rt], [template, marker])])])]))], active=False)

    def row(k, y):
        g = "SMD_GaStar%d" % k
        return node("Row%d" % k, [rt((540, 88), (0, y + 50))], [
            node(g, [rt((540, 88)), {"type": "CanvasGroup"}, image("map_row_bg", raycast=False)], [
                pic("Stars", "map_stars_%d" % k, (120, 40), (-190, 0)),
                label("Lbl", "分数", 26, (-72, 0), (80, 40), color="#8a6a4a"),
                label("SMD_TxtStar%d" % k, "0", 36, (10, 0), (110, 50), color="#3a2a1a"),
                pic("CoinIcon", "icon_coin", (44, 44), (110, 0)),
                label("SMD_TxtMoney%d" % k, "0", 36, (190, 0), (120, 50), color="#c87a0c")])])
    info = bleed(node("ShowMissionDataPanel", [stretch(), {"type": "Canvas", "overrideSorting": True, "sortingOrder": 5},
                                               image(color="#000000a8")], [
        node("ImgBG0", [rt((620, 760), (0, 10)), image("ui_panel_result")], [
            node("SMD_Ribbon", [rt((540, 120), (0, 370)), image("ui_ribbon_gold", raycast=False)], [
                label("SMD_TxtTitle", "关卡 1", 46, (0, 4), (400, 80), outline=True, outline_color="#8a4a0c")]),
            node("Ga_Hard", [rt((260, 64), (0, 266)), image("map_banner_hard", raycast=False)], [
                label("Txt", "困难", 32, (0, 2), (200, 50), outline=True, outline_color="#6a0a06")]),
            node("Ga_Normal", [rt((260, 64), (0, 266)), image("map_banner_normal", raycast=False)], [
                label("Txt", "普通", 32, (0, 2), (200, 50), outline=True, outline_color="#1e5a10")]),
            label("Txt_Message", "", 32, (0, 190), (560, 60), color="#6a3a1a"),
            row(1, 90), row(2, -10), row(3, -110),
            btn("SMD_BtnPlay", "开始", (0, -270), "btn_green", size=(300, 100), font=44),
            node("SMD_BtnClose", [rt((88, 88), (266, 336)), image("btn_close")])])], active=False))

    comp = {"type": "UIChallengePanel",
            "ChallengeMap": "ChallengeMap",
            "BtnMissionParent": content_path + "/BtnMissionParent",
            "BtnMissionPrefab": content_path + "/BtnMissionParent/BtnMissionPrefab",
            "PlayerFace": content_path + "/BtnMissionParent/PlayerFace",
            "BtnMissionListParent": content_path + "/BtnMissionListParent",
            "ImgNewMap": content_path + "/MapPicture/ImgNewMap",
            "Sprtie_PointNewHard": "map_point_new_hard", "Sprtie_PointNewNormal": "map_point_new",
            "Sprtie_PointPassHard": "map_point_pass_hard", "Sprtie_PointPassNormal": "map_point_pass",
            "Sprtie_PointUnlockHard": "map_point_lock_hard", "Sprtie_PointUnlockNormal": "map_point_lock",
            "Sprtie_Star1": "map_stars_1", "Sprtie_Star2": "map_stars_2", "Sprtie_Star3": "map_stars_3",
            "ShowMissionDataPanel": "ShowMissionDataPanel",
            "Ga_Hard": "ShowMissionDataPanel/ImgBG0/Ga_Hard", "Ga_Normal": "ShowMissionDataPanel/ImgBG0/Ga_Normal",
            "SMD_BtnClose": "ShowMissionDataPanel/ImgBG0/SMD_BtnClose",
            "SMD_BtnPlay": "ShowMissionDataPanel/ImgBG0/SMD_BtnPlay",
            "SMD_TxtTitle": "ShowMissionDataPanel/ImgBG0/SMD_Ribbon/SMD_TxtTitle"}
    for k in (1, 2, 3):
        comp["SMD_GaStar%d" % k] = "ShowMissionDataPanel/ImgBG0/Row%d/SMD_GaStar%d" % (k, k)
        comp["SMD_TxtStar%d" % k] = "ShowMissionDataPanel/ImgBG0/Row%d/SMD_GaStar%d/SMD_TxtStar%d" % (k, k, k)
        comp["SMD_TxtMoney%d" % k] = "ShowMissionDataPanel/ImgBG0/Row%d/SMD_GaStar%d/SMD_TxtMoney%d" % (k, k, k)
    return node("UIChallengePanel", [stretch(), comp], [cmap, info])


# The equipment shop (laid out for the content area between the bars, 750 x 1054 on the
# reference screen; taller screens give the grid more room).

def equipment_panel():
    top = (0.5, 1)

    def type_tab(name, x, caption):
        return node(name, [rt((210, 80), (x, -46), top), image("shop_tab_off")], [
            label("Txt_Des", caption, 34, (0, 2), (190, 60), color="#4e4e4e")])

    def cost_tab(name, x, caption):
        return node(name, [rt((200, 70), (x, -590), top), image("shop_cost_tab")], [
            pic("ImgChoose", "shop_cost_choose", (170, 10), (0, -30), active=False),
            label("Txt_Des", caption, 30, (0, 2), (190, 50), color="#a8a8a8")])

    def stat(name, caption, x):
        return node(name, [rt((330, 54), (x, 0)), image("shop_stat_row", raycast=False)], [
            label("Label", caption, 28, (-60, 0), (190, 44), color="#6a4a2a", align="MiddleLeft"),
            label("Text", "+0%", 30, (100, 0), (120, 44), color="#2a8a1a", align="MiddleRight")], active=False)

    item = node("BowPrefab", [rt((196, 186), (0, 0), top), image("shop_item_bg"), {"type": "Button"}], [
        pic("ImgBGUsed", "shop_item_sel", (204, 194), scale=[0, 0, 1]),
        pic("ImgBowIcon", "Bow_1", (118, 118), (0, 16)),
        node("ImgMoney", [rt((38, 38), (-52, -66)), image("icon_coin", raycast=False)], [
            label("TxtMoney", "0", 28, (80, 0), (110, 36), color="#6a3a1a", align="MiddleLeft")]),
        label("TxtUnlock", "已拥有", 26, (8, -66), (140, 36), color="#2a8a1a"),
        pic("ImgUnlock", "shop_owned_mark", (40, 40), (-70, 64)),
        node("ImgUsed", [rt((110, 40), (48, 68)), image("shop_used_tag", raycast=False)], [
            label("Txt", "使用中", 18, (0, 1), (100, 34), outline=True, outline_color="#1e5a10")])], active=False)

    sv = {"type": "ScrollRect", "content": "BowSV/BowGrid", "viewport": "BowSV"}
    comp = {"type": "UIEquipmentPanel",
            "EP_Sprite_BtnOn": "shop_tab_on", "EP_Sprite_BtnOff": "shop_tab_off",
            "EP_Sprite_Coin": "icon_coin", "EP_Sprite_Diamond": "menu_icon_diamond",
            "EquipmentPanel": ".", "EP_BtnUse": "EP_BtnUse", "EP_ImgUsing": "EP_ImgUsing", "EP_BtnBuy": "EP_BtnBuy",
            "EP_ImgMessageBG": "EP_ImgMessageBG",
            "Ga_Des_Poundage": "Ga_Des/Ga_Des_Poundage", "Ga_Des_OpenBowSpeed": "Ga_Des/Ga_Des_OpenBowSpeed",
            "Ga_Des_WindCost": "Ga_Des/Ga_Des_WindCost", "Ga_Des_AimDistance": "Ga_Des/Ga_Des_AimDistance",
            "BtnCoin": "BtnCoin", "BtnDiamond": "BtnDiamond", "BtnOwned": "BtnOwned",
            "BowPrefab": "BowPrefab", "BowGrid": "BowSV/BowGrid", "BowSV": "BowSV", "Ga_WaitBtnList": "Ga_WaitBtnList",
            "EP_BtnOK": "EP_ImgMessageBG/MsgBG/EP_BtnOK", "BtnBow": "BtnBow", "BtnArrow": "BtnArrow", "BtnAim": "BtnAim",
            "EP_TxtMessage": "EP_ImgMessageBG/MsgBG/EP_TxtMessage", "EP_EquipmentName": "EP_EquipmentName",
            "GridColumns": 3, "GridCell": [224, 200]}
    preview = {"type": "RawImageFor3DBow", "PreviewLayer": 20, "TargetName": "Preview3DBow", "LookHeight": 3.2,
               "LookCentreY": 1.5,
               # Our models are authored life-size: the scope is small beside the bow.
               "BowScale": 1, "ArrowScale": 1.6, "ScopeScale": 10}
    return node("UIEquipmentPanel", [stretch(), comp], [
        bleed(node("ImgBG", [stretch(), image("shop_bg")])),
        type_tab("BtnBow", -230, "弓"), type_tab("BtnArrow", 0, "箭"), type_tab("BtnAim", 230, "瞄准镜"),
        pic("PreviewBG", "shop_preview_bg", (700, 310), (0, -250), top),
        node("RawImageFor3DBow", [rt((700, 310), (0, -250), top),
                                  {"type": "RawImage", "texture": "Preview3DBow", "raycastTarget": False}, preview]),
        label("EP_EquipmentName", "", 38, (0, -126), (600, 56), anchor=top, outline=True, outline_color="#1a2a48"),
        node("Ga_Des", [rt((700, 54), (0, -440), top)], [
            stat("Ga_Des_Poundage", "拉力", -175), stat("Ga_Des_OpenBowSpeed", "拉弓速度", 175),
            stat("Ga_Des_WindCost", "抗风", 0), stat("Ga_Des_AimDistance", "倍镜", 0)]),
        btn("EP_BtnUse", "使用", (0, -512), "btn_blue", size=(260, 84), anchor=top, active=False),
        btn("EP_ImgUsing", "使用中", (0, -512), "btn_grey", size=(260, 84), anchor=top, active=False),
        btn("EP_BtnBuy", "购买", (0, -512), "btn_orange", size=(260, 84), anchor=top, active=False),
        cost_tab("BtnCoin", -230, "金币"), cost_tab("BtnDiamond", 0, "钻石"), cost_tab("BtnOwned", 230, "已拥有"),
        node("BowSV", [stretch(10, 628, 10, 10), image(color="#8a5a2a18"), sv], [
            node("BowGrid", [rt((0, 400), (0, 0), (0, 1), (1, 1), pivot=(0.5, 1))])]),
        node("Ga_WaitBtnList", [rt((10, 10))], active=False),
        item,
        bleed(node("EP_ImgMessageBG", [stretch(), image(color="#00000090")], [
            node("MsgBG", [rt((520, 320), (0, 60)), image("menu_popup")], [
                label("EP_TxtMessage", "", 40, (0, 50), (460, 80), color="#5a3a1a"),
                btn("EP_BtnOK", "确定", (0, -80), "btn_green", size=(220, 84))])], active=False))])


# The settings popup.

def setting_panel():
    def switch(name, mark, y, icon_sprite, caption):
        return node(name, [rt((420, 100), (0, y)), image("menu_switch_row"), {"type": "Button"}], [
            pic("Icon", icon_sprite, (64, 64), (-160, 0)),
            label("Txt", caption, 36, (-40, 0), (180, 60), color="#5a3a1a", align="MiddleLeft"),
            pic("Box", "menu_check_box", (64, 64), (150, 0)),
            pic(mark, "menu_check_tick", (64, 64), (152, 4))])

    def choice(name, y, caption):
        """A row that steps through its values on each press, the current one at its right."""
        return node(name, [rt((420, 100), (0, y)), image("menu_switch_row"), {"type": "Button"}], [
            label("Txt", caption, 36, (-110, 0), (180, 60), color="#5a3a1a", align="MiddleLeft"),
            label("Value", "", 34, (90, 0), (220, 60), color="#1a4a8a", align="MiddleRight")])
    comp = {"type": "UISettingPanel", "This_Ga": "SettingPanel", "MusicButton": "SettingPanel/MusicButton",
            "MusicSelect": "SettingPanel/MusicButton/MusicSelect", "SoundButton": "SettingPanel/SoundButton",
            "SoundSelet": "SettingPanel/SoundButton/SoundSelet", "BtnClose": "SettingPanel/BtnClose",
            "InvertYButton": "SettingPanel/InvertYButton", "InvertYSelect": "SettingPanel/InvertYButton/InvertYSelect",
            "SensSlider": "SettingPanel/Sensitivity/SensSlider",
            "Txt_Sensitivity": "SettingPanel/Sensitivity/Txt_Sensitivity",
            "QualityButton": "SettingPanel/QualityButton", "QualityValue": "SettingPanel/QualityButton/Value",
            "LanguageButton": "SettingPanel/LanguageButton", "LanguageValue": "SettingPanel/LanguageButton/Value"}
    # Aim sensitivity on a slider: a press on the track puts the value there, a drag moves it.
    slider = node("SensSlider", [rt((176, 76), (42, 0)), image(color="#00000000"),
                                 {"type": "Slider", "minValue": 50, "maxValue": 200, "step": 5, "value": 100,
                                  "fill": "SettingPanel/Sensitivity/SensSlider/Fill",
                                  "handle": "SettingPanel/Sensitivity/SensSlider/Handle"}], [
        pic("Track", None, (160, 14), color="#b08a5a"),
        pic("Fill", None, (160, 14), color="#3a8ad0", imageType="Filled", fillMethod="Horizontal", fillAmount=0.33),
        pic("Handle", "btn_blue", (40, 44), (-29, 0))])
    sensitivity = node("Sensitivity", [rt((420, 100), (0, -200)), image("menu_switch_row", raycast=False)], [
        label("Txt", "灵敏度", 32, (-125, 0), (150, 60), color="#5a3a1a", align="MiddleLeft"),
        slider,
        label("Txt_Sensitivity", "100%", 28, (172, 0), (72, 60), color="#5a3a1a")])
    return node("UISettingPanel", [stretch(), comp], [
        bleed(node("SettingPanel", [stretch(), image(color="#000000a0")], [
            node("SP_BG", [rt((600, 940), (0, -110)), image("ui_panel_pause")]),
            node("SP_Ribbon", [rt((540, 120), (0, 330)), image("ui_ribbon_gold", raycast=False)], [
                label("SP_Title", "设置", 46, (0, 4), (420, 80), outline=True, outline_color="#8a4a0c")]),
            switch("MusicButton", "MusicSelect", 190, "menu_icon_music", "音乐"),
            switch("SoundButton", "SoundSelet", 60, "menu_icon_sound", "音效"),
            switch("InvertYButton", "InvertYSelect", -70, "menu_icon_bow", "上下反转"),
            sensitivity,
            # The render quality: how much the renderer does per pixel, applied at once.
            choice("QualityButton", -330, "画质"),
            # The language row names each language in its own words, so it is never translated away.
            choice("LanguageButton", -460, "语言"),
            node("BtnClose", [rt((72, 72), (262, 322)), image("btn_close"), {"type": "Button"}])], active=False))])


def write_json(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    layouts_only = "--layouts-only" in sys.argv
    if not layouts_only:
        menu_sprites()
        for kind in ("Bow", "Arrow", "Scope"):
            for tier in range(1, 7):
                icon(kind, tier)
        print("  18 equipment icons")
    ui = os.path.join(CONTENT, "ui")
    write_json(os.path.join(ui, "UIMainMenuPanel.json"), main_menu())
    write_json(os.path.join(ui, "UIChallengePanel.json"), challenge_map())
    write_json(os.path.join(ui, "UIEquipmentPanel.json"), equipment_panel())
    write_json(os.path.join(ui, "UISettingPanel.json"), setting_panel())
    print("wrote the menu layouts under %s" % ui)


if __name__ == "__main__":
    main()
