#!/usr/bin/env python3
"""Writes the world content: the five world maps (content/prefabs/worlds/WorldMap_<n>.json), the
five skies, one per stage type (content/prefabs/sky/SkyBox_<t>.json), and the dead line
(content/prefabs/worlds/DeadLine.json). Run from anywhere: python3 tools/worlds/make_worlds.py

Conventions the match is built to: the player's eye is at (0, 6.8, 0) looking along +Z; targets
stand in x -8..8, y 0..10, z 10..100. Scenery stays out of the corridor between the eye and
that box (|x| < 11 up to z 110, except flat things on the ground), so it frames the targets
without hiding any of them. Every map has the ground "Plane" (y 0) and the backstop "Air" (an
invisible upright board the match moves to z = TargetRange + 40), both on layer 9 with collision
shapes; scenery has no shapes and stays on layer 0.

Colours: a renderer's material colour is the world tint, which WorldManager overwrites (white on
most stages, dark blue on zombie hunts); a surface's own colour is its "_BaseColor", and what is
drawn is colour x _BaseColor. The ground uses the tintable shading so the tint learns it first.
Random scatter comes from a seeded generator per map: the output is the same on every run.
"""
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WORLDS = os.path.join(ROOT, "content", "prefabs", "worlds")
SKY_DIR = os.path.join(ROOT, "content", "prefabs", "sky")

TARGET_LAYER = 9
CORRIDOR_X = 11.0  # scenery keeps |x| >= this up to CORRIDOR_Z
CORRIDOR_Z = 110.0


def r3(v):
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


def vec(v):
    return [r3(x) for x in v]


# --- nodes and components ---------------------------------------------------------------------

def node(name, pos=None, rot=None, scale=None, comps=None, children=None, layer=None):
    n = {"name": name}
    if layer is not None:
        n["layer"] = layer
    if pos is not None:
        n["position"] = vec(pos)
    if rot is not None and any(rot):
        n["rotation"] = vec(rot)
    if scale is not None:
        n["scale"] = vec(scale) if isinstance(scale, (list, tuple)) else r3(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def group(name, children, pos=(0, 0, 0), rot=None, scale=None):
    return node(name, pos=pos, rot=rot, scale=scale, children=children)


def renderer(base, shader="Lit/Diffuse", alpha=1.0):
    return {"type": "MeshRenderer", "color": [1, 1, 1, 1], "shader": shader,
            "colorNames": ["_BaseColor"], "colorValues": vec(list(base[:3]) + [alpha])}


def shape(name, kind, base, pos, rot=None, scale=None, shader="Lit/Diffuse", alpha=1.0, **mesh):
    mf = {"type": "MeshFilter", "kind": kind}
    for k, v in mesh.items():
        mf[k] = vec(v) if isinstance(v, (list, tuple)) else (v if isinstance(v, int) else r3(v))
    return node(name, pos=pos, rot=rot, scale=scale, comps=[mf, renderer(base, shader, alpha)])


def box(name, base, pos, size, rot=None, shader="Lit/Diffuse"):
    return shape(name, "Box", base, pos, rot=rot, shader=shader, size=size)


def sphere(name, base, pos, radius, scale=None, shader="Lit/Diffuse", segments=16):
    return shape(name, "Sphere", base, pos, scale=scale, shader=shader, radius=radius, segments=segments)


def cylinder(name, base, pos, radius, height, rot=None, shader="Lit/Diffuse", segments=16):
    return shape(name, "Cylinder", base, pos, rot=rot, shader=shader, radius=radius, height=height,
                 segments=segments)


def cone(name, base, pos, radius, height, rot=None, shader="Lit/Diffuse", segments=16):
    return shape(name, "Cone", base, pos, rot=rot, shader=shader, radius=radius, height=height, segments=segments)


def quad(name, base, pos, w, h, rot=None, shader="Lit/Diffuse", alpha=1.0):
    return shape(name, "Quad", base, pos, rot=rot, shader=shader, alpha=alpha, size=[w, h, 1])


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def jitter(rng, c, amount=0.04):
    return tuple(min(1.0, max(0.0, x + rng.uniform(-amount, amount))) for x in c)


# --- what every map has -----------------------------------------------------------------------

def ground(base, size=900.0):
    # Centred forward so the far edge lies beyond the horizon haze; a thick box below y 0 stops arrows.
    return node("Plane", pos=(0, 0, 150), layer=TARGET_LAYER, comps=[
        {"type": "MeshFilter", "kind": "Plane", "size": [size, 1, size]},
        renderer(base, shader="Lit/DiffuseTint"),
        {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [size, 1, size]},
    ])


def backstop():
    # Nothing to draw: it only has to stop what misses. Wide and tall enough for any wild shot.
    return node("Air", pos=(0, 0, 140), layer=TARGET_LAYER, comps=[
        {"type": "BoxCollider", "center": [0, 150, 0], "size": [600, 600, 2]},
    ])


def side_positions(rng, count, x_min, x_max, z_min, z_max, min_gap=3.0, taken=None):
    """Scatter points on both sides of the range, never inside the corridor."""
    pts = taken if taken is not None else []
    out = []
    tries = 0
    while len(out) < count and tries < count * 60:
        tries += 1
        side = -1 if rng.random() < 0.5 else 1
        x = side * rng.uniform(x_min, x_max)
        z = rng.uniform(z_min, z_max)
        if abs(x) < CORRIDOR_X + 1 and z < CORRIDOR_Z:
            continue
        if any((x - px) ** 2 + (z - pz) ** 2 < min_gap * min_gap for px, pz in pts):
            continue
        pts.append((x, z))
        out.append((x, z))
    return out


# --- scenery pieces ---------------------------------------------------------------------------

BARK = (0.45, 0.31, 0.20)


def round_tree(name, rng, x, z, greens, scale=1.0):
    h = rng.uniform(2.6, 3.6) * scale
    r = rng.uniform(1.8, 2.6) * scale
    parts = [cylinder("Trunk", BARK, (0, h / 2, 0), 0.32 * scale, h, segments=10)]
    parts.append(sphere("Crown", jitter(rng, rng.choice(greens)), (0, h + r * 0.7, 0), r,
                        scale=(1, rng.uniform(0.85, 1.05), 1)))
    parts.append(sphere("Crown2", jitter(rng, rng.choice(greens)), (r * 0.45, h + r * 0.35, -r * 0.2), r * 0.65))
    return group(name, parts, pos=(x, 0, z), rot=(0, rng.uniform(0, 360), 0))


def pine(name, rng, x, z, needle, snow=None, scale=1.0):
    h = rng.uniform(5.5, 8.0) * scale
    r = h * 0.33
    parts = [cylinder("Trunk", BARK, (0, 0.6 * scale, 0), 0.28 * scale, 1.2 * scale, segments=8)]
    for i, (f, rf) in enumerate(((0.0, 1.0), (0.3, 0.78), (0.55, 0.55))):
        tier_h = h * 0.5
        y = 1.0 * scale + h * f + tier_h / 2
        parts.append(cone("Tier%d" % i, jitter(rng, needle, 0.025), (0, y, 0), r * rf, tier_h, segments=10))
        if snow:
            parts.append(cone("Snow%d" % i, snow, (0, y + tier_h * 0.28, 0), r * rf * 0.5, tier_h * 0.45,
                              segments=10))
    return group(name, parts, pos=(x, 0, z), rot=(0, rng.uniform(0, 360), 0))


def fence(name, x, z0, z1, wood, step=4.0, height=1.3):
    parts = []
    n = int((z1 - z0) / step) + 1
    for i in range(n):
        parts.append(box("Post%d" % i, wood, (0, height / 2, z0 + i * step), (0.22, height, 0.22)))
    length = (n - 1) * step
    for j, y in enumerate((height * 0.45, height * 0.85)):
        parts.append(box("Rail%d" % j, mix(wood, (1, 1, 1), 0.08), (0, y, z0 + length / 2), (0.1, 0.14, length)))
    return group(name, parts, pos=(x, 0, 0))


def cross_fence(name, z, x0, x1, wood, step=4.0, height=1.3):
    parts = []
    n = int((x1 - x0) / step) + 1
    for i in range(n):
        parts.append(box("Post%d" % i, wood, (x0 + i * step, height / 2, 0), (0.22, height, 0.22)))
    length = (n - 1) * step
    for j, y in enumerate((height * 0.45, height * 0.85)):
        parts.append(box("Rail%d" % j, mix(wood, (1, 1, 1), 0.08), (x0 + length / 2, y, 0), (length, 0.14, 0.1)))
    return group(name, parts, pos=(0, 0, z))


def hills(name, rng, colours, count, z_min, z_max, x_span, w=(60, 120), h=(14, 30)):
    parts = []
    for i in range(count):
        x = rng.uniform(-x_span, x_span)
        z = rng.uniform(z_min, z_max)
        sx = rng.uniform(*w)
        parts.append(sphere("Hill%d" % i, jitter(rng, rng.choice(colours), 0.02), (x, 0, z), 1.0,
                            scale=(sx, rng.uniform(*h), sx * rng.uniform(0.4, 0.7)), segments=24))
    return group(name, parts)


def mountains(name, rng, rock, snow, count, z_min, z_max, x_span):
    parts = []
    for i in range(count):
        x = rng.uniform(-x_span, x_span)
        z = rng.uniform(z_min, z_max)
        h = rng.uniform(50, 95)
        r = h * rng.uniform(0.6, 0.85)
        peak = group("Peak%d" % i, [
            cone("Rock", jitter(rng, rock, 0.03), (0, h / 2, 0), r, h, segments=7),
            cone("Snow", snow, (0, h - h * 0.16, 0), r * 0.33, h * 0.33, segments=7),
        ], pos=(x, 0, z), rot=(0, rng.uniform(0, 360), 0))
        parts.append(peak)
    return group(name, parts)


def cloud(name, rng, x, y, z, colour=(0.99, 0.99, 1.0), shade=(0.86, 0.89, 0.95)):
    # Unlit: lit from one side the puffs' undersides go grey and the clouds look like smoke.
    # A flatter, shaded base under the white tops keeps their shape.
    puffs = []
    n = rng.randint(3, 5)
    for i in range(n):
        r = rng.uniform(5, 9)
        px, py, pz = (i - n / 2) * r * 0.9, rng.uniform(-1, 2), rng.uniform(-2, 2)
        puffs.append(sphere("Puff%d" % i, colour, (px, py, pz), r, scale=(1, 0.55, 0.8), shader="Unlit", segments=14))
        puffs.append(sphere("Base%d" % i, shade, (px, py - r * 0.22, pz - 0.6), r * 0.96, scale=(1, 0.4, 0.8),
                            shader="Unlit", segments=14))
    return group(name, puffs, pos=(x, y, z))


def lane_stripes(name, a, b, width=2 * CORRIDOR_X, step=8.0, z0=2.0, z1=118.0, y=0.012):
    """Bands across the lane in two shades (a mown range, trodden snow): flat ground gives the eye
    nothing to judge distance by, evenly spaced bands do."""
    parts = []
    z, i = z0, 0
    while z < z1:
        parts.append(box("Stripe%d" % i, a if i % 2 == 0 else b, (0, y, z + step / 2), (width, 0.02, step)))
        z += step
        i += 1
    return group(name, parts)


def house(name, rng, x, z, facing, wall, roof, width=9.0, depth=8.0, height=9.0, glass=(0.32, 0.42, 0.52),
          window_shader="Lit/Diffuse", snow_roof=None):
    """A house whose front faces `facing` (+1: +X, -1: -X, 0: -Z, towards the player)."""
    parts = [box("Walls", wall, (0, height / 2, 0), (width, height, depth))]
    roof_h = height * 0.45
    # A four-sided cone turned square to the walls, then stretched to the house's footprint.
    parts.append(group("Roof", [cone("Pyramid", snow_roof or roof, (0, 0, 0), 0.76, roof_h, rot=(0, 45, 0), segments=4)],
                       pos=(0, height + roof_h / 2, 0), scale=(width, 1, depth)))
    parts.append(box("Chimney", mix(wall, (0.3, 0.3, 0.3), 0.5), (width * 0.25, height + roof_h * 0.6, depth * 0.2),
                     (0.9, roof_h * 0.9, 0.9)))
    # The front's windows and door, on the face towards the lane (or the player).
    if facing == 0:
        front_z, across = -depth / 2 - 0.02, width
        rot = None
    else:
        front_z, across = 0, depth
        rot = (0, 90 if facing < 0 else 270, 0)
    front = []
    floors = max(1, int(height // 4.2))
    cols = max(2, int(across // 3))
    for f in range(floors):
        for c in range(cols):
            u = (c + 0.5) / cols * across - across / 2
            front.append(quad("Window%d_%d" % (f, c), glass, (u, 2.6 + f * 3.6, 0), 1.2, 1.5, shader=window_shader))
    front.append(box("Door", (0.38, 0.24, 0.15), (across * 0.12 if cols % 2 == 0 else 0, 1.1, -0.03), (1.3, 2.2, 0.1)))
    if facing == 0:
        parts.append(group("Front", front, pos=(0, 0, front_z)))
    else:
        parts.append(group("Front", front, pos=(facing * (width / 2 + 0.02), 0, 0), rot=rot))
    return group(name, parts, pos=(x, 0, z))


def lamp(name, x, z, post=(0.16, 0.16, 0.2), light=(1.0, 0.84, 0.5), height=5.0):
    return group(name, [
        cylinder("Post", post, (0, height / 2, 0), 0.12, height, segments=8),
        cylinder("Base", post, (0, 0.25, 0), 0.3, 0.5, segments=8),
        sphere("Light", light, (0, height + 0.35, 0), 0.42, shader="Unlit", segments=12),
        cone("Cap", post, (0, height + 0.95, 0), 0.5, 0.5, segments=8),
    ], pos=(x, 0, z))


def snowman(name, rng, x, z, scale=1.0):
    white = (0.95, 0.96, 0.99)
    coal = (0.12, 0.12, 0.14)
    s = scale
    return group(name, [
        sphere("Bottom", white, (0, 0.9 * s, 0), 0.95 * s),
        sphere("Middle", white, (0, 2.15 * s, 0), 0.68 * s),
        sphere("Head", white, (0, 3.1 * s, 0), 0.48 * s),
        cone("Nose", (0.95, 0.5, 0.15), (0, 3.1 * s, -0.6 * s), 0.09 * s, 0.45 * s, rot=(-90, 0, 0), segments=8),
        sphere("EyeL", coal, (-0.17 * s, 3.25 * s, -0.42 * s), 0.06 * s, segments=6),
        sphere("EyeR", coal, (0.17 * s, 3.25 * s, -0.42 * s), 0.06 * s, segments=6),
        cylinder("Hat", coal, (0, 3.75 * s, 0), 0.32 * s, 0.55 * s, segments=12),
        cylinder("Brim", coal, (0, 3.5 * s, 0), 0.5 * s, 0.06 * s, segments=12),
        box("Scarf", (0.82, 0.18, 0.2), (0, 2.72 * s, 0), (1.0 * s, 0.16 * s, 1.0 * s)),
    ], pos=(x, 0, z), rot=(0, rng.uniform(-25, 25), 0))


def sky_backdrop(name, horizon, zenith, radius=720.0, top_deg=72, bands=30, yaw_deg=110, step_deg=10):
    """The map's own sky: a ring of unlit boards around the player, banded from the horizon colour
    up to the zenith colour, with a lid on top. The scene's sky belongs to the stage type (a clear
    day on score stages); evening and night maps draw theirs in front of it, beyond every prop."""
    parts = []
    cols = int(2 * yaw_deg / step_deg) + 1
    half = math.radians(step_deg) / 2
    width = 2 * radius * math.tan(half) * 1.04  # a little overlap: no seams between boards
    edges = [math.radians(top_deg) * (i / bands) ** 1.25 for i in range(bands + 1)]  # finer near the horizon
    for b in range(bands):
        y0 = radius * math.tan(edges[b]) if b else -60.0
        y1 = radius * math.tan(edges[b + 1]) + 0.5
        colour = mix(horizon, zenith, ((b + 0.5) / bands) ** 0.8)
        for c in range(cols):
            yaw = -yaw_deg + c * step_deg
            a = math.radians(yaw)
            parts.append(quad("Band%d_%d" % (b, c), colour, (radius * math.sin(a), (y0 + y1) / 2, radius * math.cos(a)),
                              width, y1 - y0, rot=(0, yaw, 0), shader="Unlit"))
    lid_y = radius * math.tan(edges[-1])
    parts.append(quad("Lid", zenith, (0, lid_y, 0), 6 * lid_y, 6 * lid_y, rot=(-90, 0, 0), shader="Unlit"))
    return group(name, parts)


def stars(name, rng, count, colour=(1.0, 0.98, 0.88)):
    parts = []
    for i in range(count):
        # On a far dome in front of the player, above the hills.
        yaw = math.radians(rng.uniform(-70, 70))
        pitch = math.radians(rng.uniform(10, 60))
        d = 460
        x = d * math.cos(pitch) * math.sin(yaw)
        y = d * math.sin(pitch)
        z = d * math.cos(pitch) * math.cos(yaw)
        parts.append(sphere("Star%d" % i, colour, (x, y, z), rng.uniform(0.7, 1.4), shader="Unlit", segments=6))
    return group(name, parts)


# --- the maps ---------------------------------------------------------------------------------

def map1_meadow():
    """A sunny meadow range on a farm: fences along the lanes, orchards, a red barn, hay, rolling hills."""
    rng = random.Random(101)
    greens = [(0.30, 0.56, 0.26), (0.36, 0.63, 0.28), (0.24, 0.49, 0.22), (0.42, 0.66, 0.30)]
    wood = (0.60, 0.42, 0.25)
    sky = [sphere("Sun", (1.0, 0.93, 0.62), (-110, 120, 420), 12, shader="Unlit", segments=20)]
    for i in range(9):
        sky.append(cloud("Cloud%d" % i, rng, rng.uniform(-170, 170), rng.uniform(42, 80), rng.uniform(170, 360)))
    far = hills("Hills", rng, [(0.50, 0.66, 0.52), (0.44, 0.61, 0.47), (0.56, 0.70, 0.55)], 9, 260, 380, 260)
    trees = [round_tree("Tree%d" % i, rng, x, z, greens)
             for i, (x, z) in enumerate(side_positions(rng, 34, 15, 48, 12, 230, 4.5))]
    barn = group("Barn", [
        box("Walls", (0.72, 0.20, 0.16), (0, 3.2, 0), (10, 6.4, 8)),
        box("Roof", (0.36, 0.24, 0.20), (0, 6.4, 0), (10.6, 5.8, 5.8), rot=(45, 0, 0)),
        box("Door", (0.95, 0.93, 0.88), (5.03, 2.2, 0), (0.1, 4.2, 3.4)),
        box("DoorX1", (0.95, 0.93, 0.88), (5.08, 2.2, 0), (0.08, 4.6, 0.22), rot=(40, 0, 0)),
        box("DoorX2", (0.95, 0.93, 0.88), (5.08, 2.2, 0), (0.08, 4.6, 0.22), rot=(-40, 0, 0)),
        box("Loft", (0.95, 0.93, 0.88), (5.03, 6.3, 0), (0.1, 1.4, 1.4)),
    ], pos=(-30, 0, 72), rot=(0, 0, 0))
    silo = group("Silo", [
        cylinder("Tower", (0.78, 0.78, 0.74), (0, 6, 0), 2.4, 12, segments=20),
        sphere("Dome", (0.55, 0.58, 0.62), (0, 12, 0), 2.4, segments=20),
    ], pos=(-38, 0, 80))
    hay = []
    for i, (x, z) in enumerate([(-22, 58), (-19.5, 61), (-24, 63), (19, 44), (21.5, 46.5), (26, 108)]):
        hay.append(cylinder("Bale%d" % i, (0.88, 0.74, 0.38), (x, 0.8, z), 0.8, 1.5, rot=(0, rng.uniform(0, 180), 90)))
    flowers = []
    palette = [(0.98, 0.86, 0.25), (0.96, 0.55, 0.70), (0.98, 0.98, 0.96), (0.72, 0.56, 0.92)]
    for i in range(60):
        side = -1 if i % 2 else 1
        flowers.append(sphere("Flower%d" % i, rng.choice(palette),
                              (side * rng.uniform(11.6, 17), 0.18, rng.uniform(8, 108)), 0.16, segments=6))
    zhuangyuan = group("Zhuangyuan", [
        group("Sky", sky),
        group("yuanjing(1)", [far]),
        group("Fences", [fence("FenceL", -CORRIDOR_X, 6, 110, wood), fence("FenceR", CORRIDOR_X, 6, 110, wood),
                         cross_fence("FenceBack", 116, -30, 30, wood, step=5)]),
        group("Trees", trees), barn, silo, group("Hay", hay), group("Flowers", flowers),
    ])
    stripes = lane_stripes("Mown", (0.40, 0.63, 0.29), (0.35, 0.56, 0.26))
    return [ground((0.42, 0.64, 0.31)), backstop(), stripes, zhuangyuan]


def map2_snowfield():
    """A bright snowfield: snowy pines, snowmen, a frozen pond, flag poles and white peaks far away."""
    rng = random.Random(202)
    needle = (0.15, 0.36, 0.30)
    snow = (0.95, 0.97, 1.0)
    pines = [pine("Pine%d" % i, rng, x, z, needle, snow)
             for i, (x, z) in enumerate(side_positions(rng, 40, 14, 55, 10, 240, 4.0))]
    men = [snowman("Snowman%d" % i, rng, x, z, s) for i, (x, z, s) in
           enumerate([(-14.5, 28, 1.0), (15, 52, 1.15), (-19, 86, 1.3), (24, 118, 1.4)])]
    flags = []
    for i, z in enumerate(range(12, 112, 16)):
        for side in (-1, 1):
            flags.append(group("Flag%d%s" % (i, "L" if side < 0 else "R"), [
                cylinder("Pole", (0.25, 0.25, 0.28), (0, 1.2, 0), 0.05, 2.4, segments=6),
                box("Cloth", (0.92, 0.32, 0.20) if i % 2 else (0.20, 0.45, 0.85), (side * 0.35, 2.1, 0), (0.7, 0.45, 0.03)),
            ], pos=(side * 10.8, 0, z)))
    drifts = [sphere("Drift%d" % i, (0.93, 0.95, 0.99), (x, 0, z), 1.0,
                     scale=(rng.uniform(3, 7), rng.uniform(0.6, 1.4), rng.uniform(2, 4)))
              for i, (x, z) in enumerate(side_positions(rng, 16, 12.5, 40, 8, 200, 5))]
    rocks = [sphere("Rock%d" % i, (0.60, 0.72, 0.83), (x, 0.3, z), 1.0,
                    scale=(rng.uniform(1, 2.2), rng.uniform(0.6, 1.2), rng.uniform(1, 2)), segments=8)
             for i, (x, z) in enumerate(side_positions(rng, 10, 12, 35, 10, 150, 5))]
    pond = group("Pond", [
        cylinder("Ice", (0.70, 0.85, 0.95), (0, 0.03, 0), 9, 0.06, segments=32),
        cylinder("Rim", (0.88, 0.92, 0.97), (0, 0.02, 0), 9.8, 0.04, segments=32),
    ], pos=(-30, 0, 55))
    peaks = mountains("Mountains", rng, (0.62, 0.70, 0.84), snow, 8, 340, 480, 320)
    tracks = lane_stripes("Trodden", (0.86, 0.90, 0.97), (0.80, 0.85, 0.94), step=10)
    return [ground((0.88, 0.92, 0.98)), backstop(), tracks,
            group("Scenery", [group("Pines", pines), group("Snowmen", men), group("Flags", flags),
                              group("Drifts", drifts), group("Rocks", rocks), pond, peaks])]


def map3_snowfall_evening():
    """A snowfall at dusk: lamp-lit lanes, cabins with warm windows, blue pines, drifting flakes."""
    rng = random.Random(303)
    needle = (0.11, 0.26, 0.27)
    snow = (0.88, 0.90, 0.97)
    warm = (1.0, 0.80, 0.42)
    lamps = []
    for i, z in enumerate(range(8, 116, 18)):
        lamps.append(lamp("LampL%d" % i, -CORRIDOR_X - 0.5, z, light=warm))
        lamps.append(lamp("LampR%d" % i, CORRIDOR_X + 0.5, z + 9, light=warm))
    cabins = []
    logs = [(0.46, 0.30, 0.20), (0.52, 0.34, 0.22), (0.40, 0.27, 0.19)]
    for i, (x, z, facing) in enumerate([(-24, 40, 1), (25, 66, -1), (-27, 96, 1), (-12, 150, 0), (14, 158, 0),
                                        (30, 132, -1)]):
        cabins.append(house("Cabin%d" % i, rng, x, z, facing, rng.choice(logs), snow, width=8, depth=7,
                            height=4.6, glass=warm, window_shader="Unlit", snow_roof=snow))
    pines = [pine("Pine%d" % i, rng, x, z, needle, snow)
             for i, (x, z) in enumerate(side_positions(rng, 36, 15, 55, 12, 240, 4.5,
                                                       taken=[(c["position"][0], c["position"][2]) for c in cabins]))]
    far = hills("Hills", rng, [(0.42, 0.40, 0.58), (0.48, 0.45, 0.63), (0.38, 0.37, 0.54)], 10, 250, 380, 260,
                h=(18, 36))
    moon = sphere("Moon", (0.96, 0.93, 0.84), (90, 75, 420), 9, shader="Unlit", segments=20)
    flakes = []
    for i in range(160):
        x = rng.uniform(-45, 45)
        z = rng.uniform(12, 170)
        y = rng.uniform(0.5, 32)
        s = rng.uniform(0.12, 0.24)
        flakes.append(quad("Flake%d" % i, (1, 1, 1), (x, y, z), s, s, rot=(0, 0, rng.uniform(0, 90)),
                           shader="Particle/AlphaBlend", alpha=rng.uniform(0.6, 0.9)))
    tracks = lane_stripes("Trodden", (0.54, 0.56, 0.73), (0.50, 0.52, 0.69), step=10)
    return [ground((0.52, 0.54, 0.71)), backstop(), tracks,
            group("Scenery", [group("Lamps", lamps), group("Cabins", cabins), group("Pines", pines), far, moon,
                              group("Snowfall", flakes),
                              sky_backdrop("Dusk", (0.96, 0.66, 0.50), (0.14, 0.16, 0.38))])]


def map4_night_range():
    """A range at night: floodlight towers, glowing lane markers, lanterns, dark woods, moon and stars."""
    rng = random.Random(404)
    dark = [(0.09, 0.17, 0.14), (0.11, 0.20, 0.16), (0.08, 0.14, 0.13)]
    wood = (0.32, 0.24, 0.18)
    pale = (1.0, 0.97, 0.86)
    towers = []
    for i, (x, z) in enumerate([(-16, 22), (16, 22), (-17, 78), (17, 78)]):
        face = 1 if x < 0 else -1
        towers.append(group("Floodlight%d" % i, [
            cylinder("Mast", (0.30, 0.31, 0.34), (0, 7, 0), 0.22, 14, segments=8),
            box("Frame", (0.22, 0.22, 0.25), (0, 14.2, 0), (2.8, 1.4, 0.4)),
            box("Lamps", pale, (0, 14.2, -0.22), (2.5, 1.1, 0.06), shader="Unlit"),
        ], pos=(x, 0, z), rot=(0, -face * 35, 0)))
    markers = []
    for i, z in enumerate((25, 50, 75, 100)):
        markers.append(box("Marker%d" % z, (0.85, 0.95, 0.80), (0, 0.012, z), (16, 0.02, 0.18), shader="Unlit"))
        for side in (-1, 1):
            markers.append(group("Post%d%s" % (z, "L" if side < 0 else "R"), [
                box("Board", (0.90, 0.90, 0.86), (0, 0.8, 0), (0.5, 1.6, 0.1)),
                sphere("Glow", (0.45, 1.0, 0.65), (0, 1.75, 0), 0.14, shader="Unlit", segments=8),
            ], pos=(side * 9.6, 0, z)))
    lanterns = []
    for i, z in enumerate(range(10, 112, 14)):
        for side in (-1, 1):
            lanterns.append(group("Lantern%d%s" % (i, "L" if side < 0 else "R"), [
                box("Post", wood, (0, 0.75, 0), (0.16, 1.5, 0.16)),
                sphere("Flame", (1.0, 0.62, 0.25), (0, 1.68, 0), 0.2, shader="Unlit", segments=8),
            ], pos=(side * 11.6, 0, z)))
    trees = []
    for i, (x, z) in enumerate(side_positions(rng, 44, 16, 60, 10, 260, 4.5)):
        if rng.random() < 0.5:
            trees.append(pine("Pine%d" % i, rng, x, z, rng.choice(dark), scale=rng.uniform(1.0, 1.5)))
        else:
            trees.append(round_tree("Tree%d" % i, rng, x, z, dark, scale=rng.uniform(1.0, 1.3)))
    woods = hills("Woods", rng, [(0.07, 0.12, 0.11), (0.09, 0.14, 0.13)], 10, 220, 340, 260, h=(20, 40))
    moon = group("Moon", [
        sphere("Disc", (0.96, 0.96, 0.88), (0, 0, 0), 13, shader="Unlit", segments=24),
        sphere("Halo", (0.45, 0.50, 0.70), (0, 0, 8), 19, shader="Unlit", segments=24),
    ], pos=(70, 105, 430))
    mown = lane_stripes("Mown", (0.21, 0.32, 0.23), (0.17, 0.27, 0.20), width=2 * 13, y=0.004)  # under the markers
    return [ground((0.18, 0.27, 0.20)), backstop(), mown,
            group("Scenery", [group("Floodlights", towers), group("Markers", markers), group("Lanterns", lanterns),
                              fence("FenceL", -13, 6, 110, wood), fence("FenceR", 13, 6, 110, wood),
                              group("Trees", trees), woods, moon, stars("Stars", rng, 70),
                              sky_backdrop("NightSky", (0.12, 0.16, 0.30), (0.02, 0.03, 0.09))])]


def map5_town_square():
    """A market square: painted houses along both sides, bunting overhead, planters, lamps, a
    fountain and a clock tower at the far end."""
    rng = random.Random(505)
    walls = [(0.82, 0.44, 0.32), (0.89, 0.73, 0.36), (0.33, 0.60, 0.60), (0.94, 0.89, 0.77), (0.86, 0.57, 0.56),
             (0.56, 0.67, 0.51), (0.62, 0.70, 0.86)]
    roofs = [(0.56, 0.23, 0.18), (0.33, 0.35, 0.42), (0.48, 0.30, 0.22)]
    houses = []
    for side in (-1, 1):
        z = 8.0
        i = 0
        while z < 140:
            w = rng.uniform(8, 10.5)
            h = rng.choice([8.5, 9.5, 11, 12.5])
            houses.append(house("House%s%d" % ("L" if side < 0 else "R", i), rng, side * 18.5, z + w / 2, -side,
                                rng.choice(walls), rng.choice(roofs), width=8, depth=w, height=h))
            z += w + 0.3
            i += 1
    for i, x in enumerate(range(-42, 43, 12)):
        if abs(x) < 7:
            continue
        houses.append(house("HouseBack%d" % i, rng, x, 165, 0, rng.choice(walls), rng.choice(roofs), width=11.5,
                            depth=9, height=rng.choice([10, 12, 14])))
    stone = (0.92, 0.88, 0.78)
    tower = group("ClockTower", [
        box("Tower", stone, (0, 16, 0), (8, 32, 8)),
        cone("Spire", (0.33, 0.35, 0.42), (0, 37, 0), 6.2, 10, rot=(0, 45, 0), segments=4),
        cylinder("Face", (0.98, 0.97, 0.92), (0, 25, -4.05), 2.6, 0.1, rot=(90, 0, 0), segments=28),
        box("HandHour", (0.12, 0.12, 0.14), (0, 25.6, -4.15), (0.25, 1.5, 0.06)),
        box("HandMinute", (0.12, 0.12, 0.14), (0.8, 25, -4.17), (1.9, 0.2, 0.06)),
        box("Door", (0.38, 0.24, 0.15), (0, 1.6, -4.05), (2.2, 3.2, 0.1)),
    ], pos=(0, 0, 172))
    fountain = group("Fountain", [
        cylinder("Basin", (0.70, 0.68, 0.64), (0, 0.5, 0), 4.2, 1.0, segments=28),
        cylinder("Water", (0.45, 0.70, 0.86), (0, 0.98, 0), 3.8, 0.06, segments=28),
        cylinder("Column", (0.74, 0.72, 0.68), (0, 2.0, 0), 0.45, 3.0, segments=12),
        cylinder("Bowl", (0.70, 0.68, 0.64), (0, 3.5, 0), 1.5, 0.4, segments=20),
        sphere("Spray", (0.75, 0.88, 0.96), (0, 4.1, 0), 0.5, segments=12),
    ], pos=(0, 0, 122))
    lamps = []
    for i, z in enumerate(range(14, 120, 20)):
        lamps.append(lamp("LampL%d" % i, -12.2, z, post=(0.10, 0.10, 0.12), light=(1.0, 0.9, 0.62), height=4.6))
        lamps.append(lamp("LampR%d" % i, 12.2, z + 10, post=(0.10, 0.10, 0.12), light=(1.0, 0.9, 0.62), height=4.6))
    planters = []
    blooms = [(0.95, 0.30, 0.35), (0.98, 0.80, 0.25), (0.95, 0.55, 0.80), (0.98, 0.98, 0.95)]
    for i, z in enumerate(range(22, 110, 20)):
        for side in (-1, 1):
            parts = [box("Box", (0.50, 0.34, 0.24), (0, 0.4, 0), (1.2, 0.8, 2.4)),
                     box("Soil", (0.28, 0.42, 0.22), (0, 0.82, 0), (1.05, 0.06, 2.25))]
            for k in range(5):
                parts.append(sphere("Bloom%d" % k, rng.choice(blooms), (rng.uniform(-0.35, 0.35), 1.0,
                                                                     -0.9 + k * 0.45), 0.22, segments=8))
            planters.append(group("Planter%d%s" % (i, "L" if side < 0 else "R"), parts, pos=(side * 13, 0, z)))
    bunting = []
    flag_colours = [(0.92, 0.25, 0.25), (0.98, 0.80, 0.20), (0.25, 0.55, 0.90), (0.30, 0.75, 0.40), (0.95, 0.55, 0.2)]
    for i, z in enumerate((30, 62, 94)):
        line = [box("Cord", (0.9, 0.9, 0.88), (0, 0, 0), (29, 0.05, 0.05))]
        for k in range(15):
            x = -14 + k * 2
            sag = -0.9 * (1 - (x / 14.5) ** 2)  # hangs lowest mid-lane, still above every sight line
            # Unlit: seen from below, lit cloth shows only its shaded side and the colours go muddy.
            line.append(cone("Pennant%d" % k, flag_colours[k % len(flag_colours)], (x, sag - 0.35, 0), 0.32, 0.7,
                             rot=(180, 0, 0), shader="Unlit", segments=3))
        bunting.append(group("Bunting%d" % i, line, pos=(0, 14.2, z)))
    cobbles = [box("Lane", (0.58, 0.54, 0.49), (0, 0.01, 60), (12, 0.02, 120)),
               lane_stripes("Paving", (0.62, 0.58, 0.53), (0.55, 0.51, 0.47), width=11.6, step=4.0, y=0.035)]
    return [ground((0.66, 0.62, 0.56)), backstop(),
            group("Scenery", cobbles + [group("Houses", houses), tower, fountain, group("Lamps", lamps),
                                        group("Planters", planters), group("Bunting", bunting)])]


MAPS = [map1_meadow, map2_snowfield, map3_snowfall_evening, map4_night_range, map5_town_square]

# One sky per stage type: top (zenith) and bottom (horizon) colours, drawn x 2 x "_Tint" (0.5 by
# default, so as given; a cleared zombie hunt brightens its sky to twice these).
SKIES = [
    ("a clear day for score stages", (0.30, 0.55, 0.90), (0.78, 0.88, 0.97)),
    ("a zombie hunt's moonless night", (0.06, 0.08, 0.20), (0.22, 0.20, 0.36)),
    ("a warm late afternoon for timed stages", (0.36, 0.52, 0.82), (0.98, 0.80, 0.62)),
    ("a hazy savanna noon for animal stages", (0.42, 0.62, 0.86), (0.93, 0.90, 0.76)),
    ("an overcast sky for hostage stages", (0.46, 0.53, 0.62), (0.76, 0.79, 0.82)),
]


def dead_line_z():
    with open(os.path.join(ROOT, "content", "tunables.json")) as f:
        return float(json.load(f)["GameZombieDistance_Dead"])


def dead_line():
    red = (0.96, 0.16, 0.12)
    z = dead_line_z()
    # Outside the world tint (it is not under WorldManager), so it glows red on the darkest hunt.
    return node("DeadLine", pos=(0, 0, z), children=[
        box("Line", red, (0, 0.02, 0), (18, 0.04, 0.4), shader="Unlit"),
        box("Edge", (1.0, 0.85, 0.3), (0, 0.025, -0.3), (18, 0.03, 0.08), shader="Unlit"),
        group("PostL", [cylinder("Pole", (0.2, 0.2, 0.22), (0, 0.7, 0), 0.08, 1.4, segments=8),
                        sphere("Light", red, (0, 1.5, 0), 0.2, shader="Unlit", segments=10)], pos=(-9.4, 0, 0)),
        group("PostR", [cylinder("Pole", (0.2, 0.2, 0.22), (0, 0.7, 0), 0.08, 1.4, segments=8),
                        sphere("Light", red, (0, 1.5, 0), 0.2, shader="Unlit", segments=10)], pos=(9.4, 0, 0)),
    ])


def dump(n, depth=0):
    """One line per node: its keys and components compact, its children below it."""
    pad = " " * depth
    head = {k: v for k, v in n.items() if k != "children"}
    text = json.dumps(head, ensure_ascii=False, separators=(",", ":"))
    if "children" not in n:
        return pad + text
    kids = ",\n".join(dump(c, depth + 1) for c in n["children"])
    return pad + text[:-1] + ',"children":[\n' + kids + "\n" + pad + "]}"


def write(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(tree) + "\n")


def main():
    for i, build in enumerate(MAPS, start=1):
        write(os.path.join(WORLDS, "WorldMap_%d.json" % i), node("WorldMap_%d" % i, children=build()))
    write(os.path.join(WORLDS, "DeadLine.json"), dead_line())
    for t, (_, top, bottom) in enumerate(SKIES, start=1):
        write(os.path.join(SKY_DIR, "SkyBox_%d.json" % t), node("SkyBox_%d" % t, comps=[
            {"type": "SkyMaterial", "top": vec(list(top) + [1]), "bottom": vec(list(bottom) + [1]),
             "tint": [0.5, 0.5, 0.5, 1]}]))


if __name__ == "__main__":
    main()
