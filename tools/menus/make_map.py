#!/usr/bin/python3
"""The challenge map's picture and its mission points, for all missions.

The map is TILES tiles of TILE_H units stacked over the content's whole extent. Every tile holds
two waves of the path, so the path meets itself at every seam and one drawing per scenery serves
any tile; the seams are a river the path crosses by a bridge. The scenery follows the world map
of the missions a tile holds (tools/stages/campaign.py): the meadow farm, the snowfield, the
snowfall evening, the night range and the town square. Points sit along the path at equal steps
of its length, so buttons never crowd on the bends; every fifth mission is hard (a red point).

make_menus.py lays the map out from mission_points() and tile_sprites(); this script draws the
five tiles (content/sprites/map/map_0<n>.png, n = the world map). Needs Pillow (python3-pil):
    /usr/bin/python3 tools/menus/make_map.py
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "stages"))
import campaign  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
MAP_W = 750
MAP_H = 29800            # UIChallengePanel::max_y: the content's extent
TILE_H = 1490
TILES = MAP_H // TILE_H  # 20
PX_PER_UNIT = 0.5
MISSIONS = campaign.LAST
POINTS_OFFSET = 250      # the point and button parents sit this far above the content's bottom
FIRST_CONTENT_Y, LAST_CONTENT_Y = 550, 29500
RIVER = 34               # half the river's width, centred on every seam
SCENERY = {1: "meadow", 2: "snowfield", 3: "evening", 4: "night", 5: "town"}


def path_x(y):
    """Centre of the path (units from the map's centre) at content height y; period TILE_H."""
    a = 2 * math.pi * y / TILE_H
    return 215 * math.sin(2 * a) + 35 * math.sin(5 * a)


def hard(k):
    return k % 5 == 0


def world_of(k):
    return 1 if k < campaign.FIRST else campaign.stage_map(k)


def mission_points():
    """(x, y) of each mission in the point parent's units (content y minus POINTS_OFFSET), spaced
    evenly along the path's length."""
    ys, lengths, total = [], [], 0.0
    y, step = FIRST_CONTENT_Y, 1.0
    while y <= LAST_CONTENT_Y:
        ys.append(y)
        lengths.append(total)
        dx = path_x(y + step) - path_x(y)
        total += math.hypot(dx, step)
        y += step
    pts, j = [], 0
    for k in range(MISSIONS):
        want = total * k / (MISSIONS - 1)
        while j + 1 < len(lengths) and lengths[j + 1] <= want:
            j += 1
        cy = ys[j]
        pts.append((round(path_x(cy), 1), round(cy - POINTS_OFFSET, 1)))
    return pts


def tile_worlds():
    """The world map whose scenery each tile shows: that of most of the missions on it."""
    pts = mission_points()
    out = []
    for i in range(TILES):
        votes = {}
        for k, (_, y) in enumerate(pts, start=1):
            if i * TILE_H <= y + POINTS_OFFSET < (i + 1) * TILE_H:
                votes[world_of(k)] = votes.get(world_of(k), 0) + 1
        out.append(max(sorted(votes), key=lambda w: votes[w]) if votes else out[-1])
    return out


def tile_sprites():
    return ["map_%02d" % w for w in tile_worlds()]


# --- drawing ---

PALETTES = {
    "meadow": dict(ground=("#8fd45a", "#7cc254", "#6cb844"), edge="#8a5a2a", path=("#f0d9a0", "#e2c078")),
    "snowfield": dict(ground=("#f2f6fa", "#e4ecf4", "#d4e0ec"), edge="#9aa8b8", path=("#c8d4e0", "#b8c6d4")),
    "evening": dict(ground=("#9aa8cc", "#8a98c0", "#7a88b0"), edge="#4a5478", path=("#d8dcf0", "#c4c8e4")),
    "night": dict(ground=("#2a4a3a", "#24403a", "#1e3830"), edge="#0e1e18", path=("#6a7a6a", "#5a6a5a")),
    "town": dict(ground=("#d8c8a8", "#ccbc9c", "#c0b090"), edge="#7a6a52", path=("#a8a098", "#98908a")),
}
WATER, WATER_EDGE, PLANK = "#5aa8e0", "#3a7ab0", "#9a6a3a"


def draw_tile(world):
    from PIL import Image, ImageDraw

    kind = SCENERY[world]
    pal = PALETTES[kind]
    s = PX_PER_UNIT
    w, h = int(MAP_W * s), int(TILE_H * s)
    img = Image.new("RGB", (w, h), pal["ground"][1])
    d = ImageDraw.Draw(img)
    rng = random.Random(world * 7717)

    def px(x, y):
        """Map units (x from the centre, y up from the tile's bottom) to pixels."""
        return ((x + MAP_W / 2) * s, (TILE_H - y) * s)

    def far_from_path(x, y, margin):
        return abs(x - path_x(y)) > margin and RIVER + 30 < y < TILE_H - RIVER - 30

    # Ground texture: soft patches in the palette's shades, wrapped at the seams.
    for _ in range(260):
        x, y = rng.uniform(-MAP_W / 2, MAP_W / 2), rng.uniform(0, TILE_H)
        r = rng.uniform(20, 70)
        c = rng.choice(pal["ground"])
        for oy in (-TILE_H, 0, TILE_H):
            ax, ay = px(x, y + oy)
            d.ellipse((ax - r * s, ay - r * 0.6 * s, ax + r * s, ay + r * 0.6 * s), fill=c)

    # The path, as overlapping discs: an edge, then the fill.
    for width, colour in ((42, pal["edge"]), (34, pal["path"][0])):
        for y in range(-4, TILE_H + 5, 3):
            ax, ay = px(path_x(y), y)
            d.ellipse((ax - width * s, ay - width * s, ax + width * s, ay + width * s), fill=colour)
    for y in range(0, TILE_H, 23):
        ax, ay = px(path_x(y) + rng.uniform(-14, 14), y)
        d.ellipse((ax - 5, ay - 3, ax + 5, ay + 3), fill=pal["path"][1])

    # The river on the seam, half at each edge, with a bridge where the path crosses.
    for edge_y in (0, TILE_H):
        top, bottom = px(0, edge_y + RIVER)[1], px(0, edge_y - RIVER)[1]
        d.rectangle((0, top, w, bottom), fill=WATER)
        d.line((0, top, w, top), fill=WATER_EDGE, width=2)
        d.line((0, bottom, w, bottom), fill=WATER_EDGE, width=2)
        bx = px(path_x(edge_y), 0)[0]
        d.rectangle((bx - 40 * s, top - 6, bx + 40 * s, bottom + 6), fill=PLANK)
        for i in range(-3, 4):
            d.line((bx + i * 11 * s, top - 6, bx + i * 11 * s, bottom + 6), fill="#6a4a2a", width=1)

    # Scenery, kept off the path and the river.
    def scatter(count, margin, draw_one):
        placed = 0
        for _ in range(count * 8):
            x, y = rng.uniform(-MAP_W / 2 + 20, MAP_W / 2 - 20), rng.uniform(0, TILE_H)
            if far_from_path(x, y, margin):
                draw_one(*px(x, y), rng.uniform(0.8, 1.25))
                placed += 1
                if placed == count:
                    return

    def tree(cx, cy, k, leaf=("#4a9a32", "#3a8228"), trunk="#7a5030"):
        d.rectangle((cx - 2 * k, cy, cx + 2 * k, cy + 9 * k), fill=trunk)
        d.ellipse((cx - 13 * k + 2, cy - 9 * k + 3, cx + 13 * k + 2, cy + 9 * k + 3), fill="#00000030")
        d.ellipse((cx - 13 * k, cy - 12 * k, cx + 13 * k, cy + 8 * k), fill=leaf[1])
        d.ellipse((cx - 9 * k, cy - 12 * k, cx + 8 * k, cy + 2 * k), fill=leaf[0])

    def pine(cx, cy, k, needle="#2a6a3a", snow=None):
        for i, rr in enumerate((12, 9, 6)):
            yy = cy - i * 7 * k
            d.polygon([(cx, yy - 12 * k), (cx - rr * k, yy + 4 * k), (cx + rr * k, yy + 4 * k)], fill=needle)
            if snow:
                d.polygon([(cx, yy - 12 * k), (cx - rr * 0.45 * k, yy - 5 * k), (cx + rr * 0.45 * k, yy - 5 * k)],
                          fill=snow)
        d.rectangle((cx - 1.5 * k, cy + 4 * k, cx + 1.5 * k, cy + 8 * k), fill="#5a3a20")

    def house(cx, cy, k, wall, roof, window="#a8d0e8"):
        d.rectangle((cx - 14 * k, cy - 8 * k, cx + 14 * k, cy + 10 * k), fill=wall, outline="#00000040")
        d.polygon([(cx - 17 * k, cy - 8 * k), (cx, cy - 20 * k), (cx + 17 * k, cy - 8 * k)], fill=roof)
        for wx in (-7, 7):
            d.rectangle((cx + wx * k - 3 * k, cy - 3 * k, cx + wx * k + 3 * k, cy + 3 * k), fill=window)

    if kind == "meadow":
        scatter(34, 80, tree)
        scatter(26, 70, lambda cx, cy, k: d.ellipse((cx - 7 * k, cy - 5 * k, cx + 7 * k, cy + 5 * k), fill="#5aa83a"))
        scatter(40, 60, lambda cx, cy, k: d.ellipse((cx - 2, cy - 2, cx + 2, cy + 2),
                                                     fill=rng.choice(("#ffffff", "#ffe04a", "#ff7aa8"))))
        scatter(3, 110, lambda cx, cy, k: house(cx, cy, k, "#c8322a", "#7a2a1a", "#f4e0a0"))
        scatter(6, 90, lambda cx, cy, k: d.ellipse((cx - 8 * k, cy - 6 * k, cx + 8 * k, cy + 6 * k), fill="#e8c050"))
    elif kind == "snowfield":
        scatter(40, 80, lambda cx, cy, k: pine(cx, cy, k, "#2a6a4a", "#ffffff"))
        for _ in range(2):
            scatter(1, 140, lambda cx, cy, k: d.ellipse((cx - 40 * k, cy - 20 * k, cx + 40 * k, cy + 20 * k),
                                                        fill="#bfe0f4", outline="#9ac4e0"))
        def snowman(cx, cy, k):
            d.ellipse((cx - 7 * k, cy - 2 * k, cx + 7 * k, cy + 10 * k), fill="#ffffff", outline="#c8d4e0")
            d.ellipse((cx - 5 * k, cy - 10 * k, cx + 5 * k, cy), fill="#ffffff", outline="#c8d4e0")
            d.point((cx, cy - 5 * k), fill="#f08a1a")
        scatter(8, 70, snowman)
        scatter(5, 70, lambda cx, cy, k: (d.line((cx, cy - 18 * k, cx, cy + 4 * k), fill="#6a6a6a", width=2),
                                          d.polygon([(cx, cy - 18 * k), (cx + 10 * k, cy - 14 * k), (cx, cy - 10 * k)],
                                                    fill=rng.choice(("#e0282e", "#2a6ae0", "#f4c430")))))
    elif kind == "evening":
        scatter(34, 80, lambda cx, cy, k: pine(cx, cy, k, "#2a3a68", "#dfe6f8"))
        scatter(6, 110, lambda cx, cy, k: house(cx, cy, k, "#6a4a3a", "#e8ecf8", "#ffd24a"))
        def lamp(cx, cy, k):
            d.ellipse((cx - 12 * k, cy - 24 * k, cx + 12 * k, cy), fill="#c8b8a0")
            d.line((cx, cy - 12 * k, cx, cy + 6 * k), fill="#2a2a3a", width=2)
            d.ellipse((cx - 3 * k, cy - 15 * k, cx + 3 * k, cy - 9 * k), fill="#ffe08a")
        scatter(10, 60, lamp)
        for _ in range(160):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            d.point((x, y), fill="#ffffff")
    elif kind == "night":
        scatter(30, 80, lambda cx, cy, k: tree(cx, cy, k, ("#1e4a32", "#163a28"), "#2a2018"))
        def tower(cx, cy, k):
            d.ellipse((cx - 26 * k, cy - 22 * k, cx + 26 * k, cy + 22 * k), fill="#4a5a3a")
            d.rectangle((cx - 3 * k, cy - 16 * k, cx + 3 * k, cy + 12 * k), fill="#8a8a90")
            d.rectangle((cx - 9 * k, cy - 20 * k, cx + 9 * k, cy - 14 * k), fill="#fff4b0")
        scatter(6, 100, tower)
        for y in range(40, TILE_H - 40, 46):
            for side in (-1, 1):
                ax, ay = px(path_x(y) + side * 50, y)
                if RIVER + 20 < y < TILE_H - RIVER - 20:
                    d.ellipse((ax - 3, ay - 3, ax + 3, ay + 3), fill="#7affc8")
        scatter(10, 60, lambda cx, cy, k: d.ellipse((cx - 3 * k, cy - 3 * k, cx + 3 * k, cy + 3 * k), fill="#ffb04a"))
    else:  # town
        colours = ("#e8a87a", "#f4d48a", "#a8c8e8", "#c8e0a8", "#e8b8c8")
        scatter(16, 100, lambda cx, cy, k: house(cx, cy, k * 1.2, rng.choice(colours), rng.choice(("#a84a2a", "#5a6a8a"))))
        scatter(18, 60, lambda cx, cy, k: (d.rectangle((cx - 6 * k, cy - 2 * k, cx + 6 * k, cy + 5 * k), fill="#8a5a3a"),
                                           d.ellipse((cx - 6 * k, cy - 8 * k, cx + 6 * k, cy), fill="#5aa83a")))
        for y in range(120, TILE_H - 120, 260):
            ax, ay = px(path_x(y) - 70, y)
            bx, by = px(path_x(y) + 70, y)
            d.line((ax, ay, bx, by), fill="#6a4a3a", width=1)
            for i in range(1, 8):
                fx = ax + (bx - ax) * i / 8
                fy = ay + (by - ay) * i / 8
                d.polygon([(fx - 3, fy), (fx + 3, fy), (fx, fy + 6)], fill=rng.choice(colours))

    # A palette keeps the tiles small; the game reads palette images as RGBA.
    return img.quantize(colors=48, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


def main():
    folder = os.path.join(CONTENT, "sprites", "map")
    used = sorted(set(tile_worlds()))
    for world in used:
        draw_tile(world).save(os.path.join(folder, "map_%02d.png" % world), optimize=True)
    size = sum(os.path.getsize(os.path.join(folder, "map_%02d.png" % w)) for w in used)
    print("drew %d map tiles (%d KB) for %d tiles and %d mission points" % (len(used), size // 1024, TILES, MISSIONS))


if __name__ == "__main__":
    main()
