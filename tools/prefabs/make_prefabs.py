#!/usr/bin/env python3
"""Writes the prefab files the catalogue finds by name, built from primitives (which collide)
and the models of tools/models (which draw, where a target has one):

  content/prefabs/targets/Target_<n>.json    every target template the stages use
  content/prefabs/chips/ChipsFor<n>.json     shatter sets of the breakable targets
  content/prefabs/effects/<name>.json        placeholder effects (each destroys itself)
  content/prefabs/equipment/<mesh>.json      bow, arrow and scope models

Run from anywhere: python3 tools/prefabs/make_prefabs.py

Conventions (the stage texts are written to them, see tools/stages/make_stages.py): a target's
root is its foot on the ground, +Z points away from the player, the player looks along +Z, so a
face that the player sees faces -Z. Animals face +X. Every node of a target is on layer 9 (the
only layer whose contacts an arrow considers) and every collision shape is a MeshCollider on a
node with a MeshFilter. Ring bands are named by their score; animal and zombie body parts sit
in group nodes named by their score. Every target has a "Mass" child at its core (the shatter
pushes pieces from it) and a "Track" child, the rail it stands on; swaying hides both.
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "prefabs")

# TrueTrack has no authored fields yet; once it reads TrackSpeed and TrackGoBack from files,
# set this and run the script again.
TRUE_TRACK_HAS_FIELDS = True
TRACK_SPEED = 4.0

TARGET_LAYER = 9
MODEL_LAYER = 10

# --- building blocks ---


def r(v):
    """Short decimals in the files."""
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    v = round(float(v), 4)
    return int(v) if v == int(v) else v


def node(name, pos=None, rot=None, scale=None, comps=(), children=(), layer=TARGET_LAYER, active=True, model=None):
    n = {"name": name}
    if model:
        n["model"] = model  # content/models/<model>.glb, made by tools/models, built below this node
    if not active:
        n["active"] = False
    if layer:
        n["layer"] = layer
    if pos is not None and any(pos):
        n["position"] = r(pos)
    if rot is not None and any(rot):
        n["rotation"] = r(rot)
    if scale is not None:
        n["scale"] = r(scale)
    if comps:
        n["components"] = list(comps)
    if children:
        n["children"] = list(children)
    return n


def mesh(kind, **params):
    c = {"type": "MeshFilter", "kind": kind}
    for k, v in params.items():
        c[k] = r(v) if k != "segments" else int(v)
    return c


def rgba(color):
    """Four 0-1 channels of a "#rrggbb[aa]" text or a list."""
    if isinstance(color, str):
        h = color.lstrip("#")
        v = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
        return [round(x, 4) for x in (v + [1.0])[:4]]
    return list(color) + [1.0] * (4 - len(color))


def paint(color, shader=None):
    # The surface's own colour is "_BaseColor": the world tint rewrites the material colour at
    # every stage start, and the renderer multiplies the two.
    c = {"type": "MeshRenderer", "color": "#ffffff", "colorNames": ["_BaseColor"], "colorValues": rgba(color)}
    if shader:
        c["shader"] = shader
    return c


def shape(name, kind, color, pos=(0, 0, 0), rot=(0, 0, 0), scale=None, collide=True, convex=True,
          children=(), layer=TARGET_LAYER, shader=None, **params):
    """A drawn primitive; a collision shape on it unless collide is False."""
    comps = [mesh(kind, **params), paint(color, shader)]
    if collide:
        comps.append({"type": "MeshCollider", "convex": convex})
    return node(name, pos, rot, scale, comps, children, layer)


def group(name, pos=(0, 0, 0), rot=(0, 0, 0), children=(), layer=TARGET_LAYER):
    return node(name, pos, rot, None, (), children, layer)


def mass(pos):
    # A speck inside the body: it has a renderer because swaying turns the renderers of "Mass"
    # and "Track" off, and it is too small to be seen.
    return shape("Mass", "Sphere", "#000000", pos, collide=False, radius=0.02, segments=6)


def rail(width=1.2, depth=0.3):
    # Pale stone: a small target on grass or in a dark hunt is found by the light plate at its foot.
    return shape("Track", "Box", "#d8d0bc", (0, 0.015, 0), collide=False, size=(width, 0.03, depth))


def target(number, children, score=0, ring=False, animal=False, fragile=False, balloon=False, baby=False,
           new_type=0):
    prefab = {"type": "TargetPrefab", "Score": score}
    for key, flag in (("FragileCargo", fragile), ("Balloon", balloon), ("SetBaby", baby),
                      ("ScoringRing", ring), ("Animal", animal)):
        if flag:
            prefab[key] = True
    motion = {"type": "TargetAnimation"}
    if new_type:
        motion["newType"] = new_type
    return node("Target_%d" % number, comps=[prefab, motion], children=children)


# --- targets ---

TARGETS = {}
CHIPS = {}  # number -> (colours, centre, extent): the shatter set's look


def ring_face(radius, centre_y, colors, frame=None):
    """Ten concentric bands named 1..10 (10 the bullseye), facing the player."""
    bands = []
    step = radius / 10.0
    for score in range(1, 11):
        outer = step * (11 - score)
        inner = outer - step
        color = colors[(score - 1) // 2]
        if score == 10:
            bands.append(shape("10", "Disc", color, convex=False, radius=outer, segments=32))
        else:
            bands.append(shape(str(score), "Annulus", color, convex=False, radius=outer, innerRadius=inner,
                               segments=48))
    # The straw boss behind the face: drawn only, so an arrow in it is a miss into the backstop.
    if frame:
        bands.append(shape("Boss", "Cylinder", frame, (0, -0.08, 0), collide=False,
                           radius=radius * 1.06, height=0.15, segments=48))
    else:  # the modelled straw bale, stood back up out of the face's turn
        bands.append(node("Boss", None, (90, 0, 0), radius, model="Boss"))
    return group("Face", (0, centre_y, 0), (-90, 0, 0), bands)


def easel(height, spread, color="#7a5a3a"):
    legs = []
    for side in (-1, 1):
        legs.append(shape("Leg", "Box", color, (side * spread, height / 2, 0.12), (0, 0, -side * 6),
                          collide=False, size=(0.08, height, 0.08)))
    return legs


CLASSIC = ["#f4f1e8", "#222222", "#2f7fd0", "#d8322e", "#f4c430"]
GLASS = ["#e8f4f8", "#7aa6b8", "#8fc3e8", "#e88a8a", "#f6dc78"]


def make_rings():
    R, H = 1.0, 1.7
    TARGETS[44] = target(44, [ring_face(R, H, CLASSIC), *easel(H, 0.6), mass((0, H, 0)), rail(1.6)], ring=True)
    TARGETS[45] = target(45, [ring_face(R, H, GLASS, frame="#b8d8e0"), *easel(H, 0.6, "#9aa0a4"),
                              mass((0, H, 0)), rail(1.6)], ring=True, fragile=True)
    CHIPS[45] = (GLASS, (0, H, 0), (R, R, 0.05))


def make_bottles():
    looks = {1: ("#2e8b57", 0.16, 0.55), 2: ("#8b4a1c", 0.14, 0.6), 3: ("#9ec9e0", 0.18, 0.5)}
    for n, (glass, radius, body) in looks.items():
        parts = [
            shape("Body", "Cylinder", glass, (0, body / 2, 0), radius=radius, height=body, segments=20),
            shape("Shoulder", "Cone", glass, (0, body + 0.06, 0), radius=radius, height=0.12, segments=20),
            shape("Neck", "Cylinder", glass, (0, body + 0.2, 0), radius=radius * 0.38, height=0.22, segments=12),
            shape("Cap", "Cylinder", "#d8b24a", (0, body + 0.33, 0), collide=False, radius=radius * 0.42,
                  height=0.04, segments=12),
            shape("Label", "Cylinder", "#f2ead0", (0, body * 0.45, 0), collide=False, radius=radius * 1.02,
                  height=body * 0.3, segments=20),
        ]
        for p in parts:
            hide_drawing(p)  # the modelled bottle draws instead; the shapes still collide
        parts += [node("Figure", model="Bottle_%d" % n), mass((0, body / 2, 0)), rail(0.5, 0.4)]
        TARGETS[n] = target(n, parts, fragile=True)
        CHIPS[n] = ([glass, glass, "#f2ead0"], (0, body / 2 + 0.1, 0), (radius, body / 2 + 0.1, radius))


def make_fruit():
    # number: (skin, radius, stretch, extra)
    looks = {4: ("#d42a2a", 0.3, 1.0, "stem"), 5: ("#f28c1a", 0.32, 1.0, "leaf"),
             9: ("#2f8f3a", 0.5, 1.15, "stripes"), 10: ("#b8d44a", 0.28, 1.3, "stem"),
             29: ("#7a4a2a", 0.36, 1.0, None), 30: ("#f2e03a", 0.26, 1.35, "tip"),
             31: ("#d8a23a", 0.3, 1.5, "crown")}
    for n, (skin, radius, stretch, extra) in looks.items():
        height = 2 * radius * stretch
        parts = [shape("Fruit", "Sphere", skin, (0, height / 2, 0), scale=[1, stretch, 1], radius=radius,
                       segments=20)]
        if extra == "stem":
            parts.append(shape("Stem", "Cylinder", "#5a3a1a", (0, height + 0.05, 0), collide=False, radius=0.02,
                               height=0.12, segments=6))
        elif extra == "leaf":
            parts.append(shape("Leaf", "Box", "#3a9a3a", (0.06, height + 0.02, 0), (0, 0, -30), collide=False,
                               size=(0.14, 0.02, 0.08)))
        elif extra == "stripes":
            for i in range(4):
                parts.append(shape("Stripe", "Box", "#1a5a22", (0, height / 2, 0), (0, i * 45, 0), collide=False,
                                   size=(0.04, height * 0.96, 2 * radius + 0.01)))
        elif extra == "tip":
            parts.append(shape("Tip", "Sphere", "#d8c42a", (0, height, 0), collide=False, radius=0.05,
                               segments=8))
        elif extra == "crown":
            for i in range(5):
                parts.append(shape("Leaf", "Cone", "#2f7a2f", (0, height + 0.12, 0), (0, i * 72, 18),
                                   collide=False, radius=0.05, height=0.3, segments=6))
        parts += [mass((0, height / 2, 0)), rail(0.6, 0.4)]
        TARGETS[n] = target(n, parts, fragile=True)
        inside = {9: "#e0384a", 29: "#f4f0e6"}.get(n, "#f4e8b0")
        CHIPS[n] = ([skin, skin, inside], (0, height / 2, 0), (radius, height / 2, radius))


def decal_rings(y, radius, colors, z=-0.06):
    out = []
    for i, color in enumerate(colors):
        rr = radius * (1 - i / len(colors))
        out.append(shape("Paint", "Disc", color, (0, y, z - 0.002 * i), (-90, 0, 0), collide=False, radius=rr,
                         segments=32))
    return out


def make_boards():
    wood, dark = "#b07a44", "#7a5030"
    specs = {
        # number: (outline, width, height, lift, colours of the painted rings, fragile)
        7: ("box", 1.4, 1.8, 0.4, ["#f4f1e8", "#d8322e", "#f4f1e8", "#d8322e"], False),
        11: ("box", 1.4, 1.8, 0.4, ["#f4f1e8", "#2f7fd0", "#f4f1e8", "#2f7fd0"], False),
        33: ("box", 0.9, 0.9, 0.5, ["#f4c430", "#d8322e"], True),
        34: ("round", 0.9, 0.9, 0.5, ["#f4f1e8", "#2f9a4a", "#f4f1e8"], True),
        35: ("diamond", 0.9, 0.9, 0.6, ["#f4f1e8", "#8a3ad0"], True),
        36: ("box", 0.7, 1.2, 0.4, ["#f4c430", "#222222"], True),
        37: ("round", 0.6, 0.6, 0.6, ["#d8322e", "#f4f1e8", "#d8322e"], True),
        40: ("box", 1.0, 0.7, 0.6, ["#2f7fd0", "#f4f1e8"], True),
        43: ("round", 0.8, 0.8, 0.6, ["#f28c1a", "#f4f1e8", "#f28c1a"], True),
    }
    for n, (outline, w, h, lift, paint_rings, fragile) in specs.items():
        cy = lift + h / 2
        if outline == "round":
            board = shape("Board", "Cylinder", wood, (0, cy, 0), (-90, 0, 0), radius=w / 2, height=0.08, segments=32)
        elif outline == "diamond":
            board = shape("Board", "Box", wood, (0, cy, 0), (0, 0, 45), size=(w * 0.72, h * 0.72, 0.08))
        else:
            board = shape("Board", "Box", wood, (0, cy, 0), size=(w, h, 0.08))
        parts = [board, *decal_rings(cy, min(w, h) * 0.4, paint_rings, z=-0.045)]
        for side in (-1, 1):
            parts.append(shape("Post", "Box", dark, (side * w * 0.3, cy / 2, 0.06), collide=False,
                               size=(0.06, cy, 0.06)))
        parts += [mass((0, cy, 0)), rail(w + 0.2, 0.3)]
        TARGETS[n] = target(n, parts, fragile=fragile)
        if fragile:
            CHIPS[n] = ([wood, wood, paint_rings[0]], (0, cy, 0), (w / 2, h / 2, 0.04))


def make_plates():
    looks = {14: ("#f4f1e8", "#2f7fd0", 0.35), 15: ("#f4f1e8", "#d8322e", 0.32), 16: ("#f2e6c8", "#8a6a3a", 0.38),
             17: ("#e8f0f4", "#3a9a8a", 0.3), 18: ("#f4f1e8", "#f4c430", 0.34), 19: ("#f28c1a", "#f4f1e8", 0.3),
             20: ("#f4f1e8", "#8a3ad0", 0.36)}
    for n, (face, rim, radius) in looks.items():
        cy = radius + 0.05
        parts = [
            shape("Plate", "Cylinder", face, (0, cy, 0), (-90, 0, 0), radius=radius, height=0.04, segments=32),
            shape("Rim", "Annulus", rim, (0, cy, -0.022), (-90, 0, 0), collide=False, radius=radius * 0.98,
                  innerRadius=radius * 0.8, segments=32),
            shape("Centre", "Disc", rim, (0, cy, -0.022), (-90, 0, 0), collide=False, radius=radius * 0.2,
                  segments=16),
        ]
        for p in parts:
            hide_drawing(p)  # the modelled plate draws instead; the shapes still collide
        parts += [node("Figure", model="Plate_%d" % n), mass((0, cy, 0)), rail(0.5, 0.3)]
        TARGETS[n] = target(n, parts, fragile=True)
        CHIPS[n] = ([face, face, rim], (0, cy, 0), (radius, radius, 0.03))


def legs(color, xs, zs, height, thick, group_pos_y=0):
    out = []
    for x in xs:
        for z in zs:
            out.append(shape("Leg", "Box", color, (x, height / 2 - group_pos_y, z), size=(thick, height, thick)))
    return out


def animal(number, head, body, limbs, extra_groups=(), centre=(0, 1, 0), rail_width=1.6):
    """Groups named by score: head 10, body 5, limbs 2 (a clean kill is the head)."""
    groups = [group("10", children=head), group("5", children=body), group("2", children=limbs)]
    groups += list(extra_groups)
    figure = []
    if number in MODELLED_ANIMALS:  # tools/models draws these; the boxes stay as the scoring shapes
        for g in groups:
            hide_drawing(g)
        loop = "Fly" if number == 26 else "Walk"
        figure = [node("Figure", comps=[{"type": "ModelAnimation", "loop": loop}], model="Animal_%d" % number)]
    TARGETS[number] = target(number, groups + figure + [mass(centre), rail(rail_width, 0.6)], animal=True)


MODELLED_ANIMALS = (21, 22, 23, 24, 25, 26, 27)


def make_animals():
    # Rhino: heavy grey box on short legs, facing +X.
    g, dg = "#8a8a84", "#6a6a64"
    animal(21,
           head=[shape("Head", "Box", g, (1.45, 1.0, 0), size=(0.8, 0.6, 0.6)),
                 shape("Horn", "Cone", "#e8e0cc", (1.75, 1.42, 0), (0, 0, -20), radius=0.1, height=0.4, segments=10),
                 shape("Ear", "Box", dg, (1.2, 1.38, 0.22), collide=False, size=(0.1, 0.18, 0.08)),
                 shape("Ear", "Box", dg, (1.2, 1.38, -0.22), collide=False, size=(0.1, 0.18, 0.08))],
           body=[shape("Body", "Box", g, (0, 1.05, 0), size=(2.2, 1.1, 1.1))],
           limbs=legs(dg, (-0.75, 0.75), (-0.35, 0.35), 0.6, 0.3) +
           [shape("Tail", "Box", dg, (-1.15, 1.2, 0), (0, 0, 30), size=(0.3, 0.06, 0.06))],
           centre=(0, 1.05, 0), rail_width=3)

    # Bears: brown (22) and black (27).
    for n, fur, snout in ((22, "#7a4a26", "#c49a6a"), (27, "#2a2624", "#8a7a6a")):
        animal(n,
               head=[shape("Head", "Box", fur, (0.95, 1.25, 0), size=(0.55, 0.5, 0.55)),
                     shape("Snout", "Box", snout, (1.27, 1.17, 0), size=(0.2, 0.22, 0.28)),
                     shape("Ear", "Sphere", fur, (0.9, 1.55, 0.2), collide=False, radius=0.09, segments=8),
                     shape("Ear", "Sphere", fur, (0.9, 1.55, -0.2), collide=False, radius=0.09, segments=8)],
               body=[shape("Body", "Box", fur, (0, 0.95, 0), size=(1.5, 0.9, 0.85))],
               limbs=legs(fur, (-0.5, 0.5), (-0.28, 0.28), 0.55, 0.26),
               centre=(0, 0.95, 0), rail_width=2.2)

    # Rabbit: small, long ears.
    fur = "#d8d0c4"
    animal(23,
           head=[shape("Head", "Box", fur, (0.32, 0.5, 0), size=(0.26, 0.24, 0.22)),
                 shape("Ear", "Box", fur, (0.28, 0.76, 0.06), (0, 0, 8), size=(0.06, 0.3, 0.05)),
                 shape("Ear", "Box", fur, (0.28, 0.76, -0.06), (0, 0, 8), size=(0.06, 0.3, 0.05)),
                 shape("Nose", "Sphere", "#e89aa0", (0.46, 0.5, 0), collide=False, radius=0.03, segments=8)],
           body=[shape("Body", "Box", fur, (0, 0.32, 0), size=(0.5, 0.34, 0.3))],
           limbs=legs(fur, (-0.15, 0.15), (-0.1, 0.1), 0.16, 0.08) +
           [shape("Tail", "Sphere", "#f4f1ea", (-0.27, 0.38, 0), radius=0.07, segments=8)],
           centre=(0, 0.32, 0), rail_width=0.8)

    # Lion: tan body, dark mane.
    tan, mane = "#d4a24a", "#8a5224"
    animal(24,
           head=[shape("Mane", "Box", mane, (1.0, 1.3, 0), size=(0.45, 0.75, 0.75)),
                 shape("Head", "Box", tan, (1.25, 1.25, 0), size=(0.35, 0.45, 0.45)),
                 shape("Nose", "Box", "#3a2a1a", (1.44, 1.22, 0), collide=False, size=(0.04, 0.08, 0.1))],
           body=[shape("Body", "Box", tan, (0, 1.0, 0), size=(1.7, 0.7, 0.65))],
           limbs=legs(tan, (-0.6, 0.6), (-0.22, 0.22), 0.65, 0.2) +
           [shape("Tail", "Box", tan, (-1.05, 1.05, 0), (0, 0, -35), size=(0.6, 0.06, 0.06)),
            shape("TailTip", "Sphere", mane, (-1.3, 0.87, 0), collide=False, radius=0.08, segments=8)],
           centre=(0, 1.0, 0), rail_width=2.4)

    # Deer: slender, long legs, antlers.
    coat, pale = "#a86a3a", "#e8d8bc"
    antlers = []
    for side in (-1, 1):
        antlers.append(shape("Antler", "Box", "#d8c8a0", (0.95, 2.05, side * 0.12), (side * 20, 0, -15),
                             size=(0.04, 0.45, 0.04)))
        antlers.append(shape("Tine", "Box", "#d8c8a0", (1.02, 2.15, side * 0.2), (side * 35, 0, 30), collide=False,
                             size=(0.03, 0.22, 0.03)))
    animal(25,
           head=[shape("Neck", "Box", coat, (0.72, 1.55, 0), (0, 0, -30), size=(0.22, 0.6, 0.22)),
                 shape("Head", "Box", coat, (0.95, 1.8, 0), size=(0.36, 0.22, 0.2)),
                 shape("Muzzle", "Box", pale, (1.15, 1.76, 0), collide=False, size=(0.08, 0.12, 0.14))] + antlers,
           body=[shape("Body", "Box", coat, (0, 1.2, 0), size=(1.2, 0.45, 0.4)),
                 shape("Belly", "Box", pale, (0, 1.02, 0), collide=False, size=(0.9, 0.1, 0.36))],
           limbs=legs(coat, (-0.45, 0.45), (-0.14, 0.14), 1.0, 0.1) +
           [shape("Tail", "Box", pale, (-0.62, 1.32, 0), (0, 0, 30), size=(0.12, 0.16, 0.08))],
           centre=(0, 1.2, 0), rail_width=1.6)

    # Eagle: spread wings, white head; its root is its middle, for it flies.
    brown, white = "#5a3a22", "#f4f1ea"
    animal(26,
           head=[shape("Head", "Sphere", white, (0.55, 0.12, 0), radius=0.16, segments=12),
                 shape("Beak", "Cone", "#f2b42a", (0.74, 0.1, 0), (0, 0, -90), radius=0.05, height=0.14, segments=8)],
           body=[shape("Body", "Capsule", brown, (0, 0, 0), (0, 0, 90), radius=0.2, height=0.9, segments=12)],
           limbs=[shape("Wing", "Box", brown, (0, 0.05, side * 0.75), (side * -8, 0, 0), size=(0.45, 0.05, 1.1))
                  for side in (-1, 1)] +
           [shape("Tail", "Box", white, (-0.55, 0, 0), size=(0.3, 0.04, 0.3))],
           centre=(0, 0, 0), rail_width=0.4)


def make_zombie():
    # Hunts are played under a dark blue world tint: pale skin and a light shirt keep the figures
    # lighter than the ground, and the eyes glow. A target part named "Red" escapes the tint (it is
    # drawn at half its own colour), so the glow is an unlit "Red" inside each eye at double strength.
    skin, shirt, trousers = "#b8e890", "#e8d8a8", "#5a6a8a"
    glow = [2.0, 1.6, 0.3, 1.0]
    head = [shape("Head", "Box", skin, (0, 1.72, 0), size=(0.34, 0.36, 0.32))]
    for side in (-1, 1):
        head.append(shape("Eye", "Sphere", "#e8e030", (side * 0.08, 1.76, -0.165), collide=False, radius=0.04,
                          segments=8, children=[shape("Red", "Sphere", glow, (0, 0, -0.01), collide=False,
                                                      shader="Unlit", radius=0.036, segments=8)]))
    body = [shape("Torso", "Box", shirt, (0, 1.25, 0), size=(0.55, 0.6, 0.3)),
            # arms reach out towards the player
            shape("Arm", "Box", skin, (-0.34, 1.42, -0.28), size=(0.13, 0.13, 0.6)),
            shape("Arm", "Box", skin, (0.34, 1.42, -0.28), size=(0.13, 0.13, 0.6))]
    limbs = [shape("Leg", "Box", trousers, (side * 0.14, 0.47, 0), size=(0.2, 0.94, 0.22)) for side in (-1, 1)]
    groups = [group("10", children=head), group("5", children=body), group("3", children=limbs)]
    # What shows is the modelled, walking figure; the boxes stay as the scoring shapes.
    for g in groups:
        hide_drawing(g, keep=("Eye", "Red"))
    figure = node("Figure", comps=[{"type": "ModelAnimation", "loop": "Walk"}], model="Zombie")
    TARGETS[49] = target(49, groups + [figure, mass((0, 1.2, 0)), rail(0.8, 0.4)], animal=True)


def hide_drawing(n, keep=()):
    """Switches off the renderers below n (not those of nodes named in keep): the shapes still
    collide, a model draws instead."""
    if n["name"] not in keep:
        for c in n.get("components", []):
            if c["type"] == "MeshRenderer":
                c["enabled"] = False
    for ch in n.get("children", []):
        hide_drawing(ch, keep)


def make_balloons():
    for n, color in ((46, "#e0282e"), (47, "#2a6ae0")):
        parts = [shape("Balloon", "Sphere", color, (0, 1.25, 0), scale=[1, 1.2, 1], radius=0.35, segments=20),
                 shape("Knot", "Cone", color, (0, 0.8, 0), (180, 0, 0), collide=False, radius=0.06, height=0.08,
                       segments=8),
                 shape("String", "Cylinder", "#f4f1ea", (0, 0.38, 0), collide=False, radius=0.006, height=0.76,
                       segments=6),
                 mass((0, 1.25, 0)), rail(0.3, 0.3)]
        TARGETS[n] = target(n, parts, balloon=True)
        CHIPS[n] = ([color, color], (0, 1.25, 0), (0.3, 0.35, 0.3))


def make_hostage():
    wood = "#a87a4a"
    hostage = shape("Hostage", "Capsule", "#3a7ad0", (-0.32, 0.95, -0.08), radius=0.22, height=1.5, segments=12,
                    children=[shape("Face", "Sphere", "#f0c8a0", (0, 0.62, -0.05), collide=False, radius=0.17,
                                    segments=12)])
    cateran = shape("Cateran", "Capsule", "#2a2a2a", (0.3, 1.0, -0.14), radius=0.24, height=1.6, segments=12,
                    children=[shape("Face", "Sphere", "#d8a880", (0, 0.66, -0.05), collide=False, radius=0.18,
                                    segments=12),
                              shape("Mask", "Box", "#b8222a", (0, 0.66, -0.2), collide=False,
                                    size=(0.36, 0.1, 0.06))])
    parts = [shape("Board", "Box", wood, (0, 1.0, 0.06), size=(1.5, 2.0, 0.08)),
             hostage, cateran, mass((0, 1.0, 0)), rail(1.7, 0.3)]
    TARGETS[48] = target(48, parts, new_type=1)


def make_nesting():
    # One drum of painted rings; each hit strips a layer, which the game shows by shrinking it.
    cy = 1.2
    parts = [shape("Drum", "Cylinder", "#f4f1e8", (0, cy, 0), (-90, 0, 0), radius=0.8, height=0.3, segments=40),
             *decal_rings(cy, 0.78, ["#d8322e", "#f4f1e8", "#2f7fd0", "#f4f1e8", "#f4c430"], z=-0.152),
             shape("Stand", "Box", "#6a5a4a", (0, cy / 2 - 0.2, 0.1), collide=False, size=(0.12, cy - 0.4, 0.12)),
             mass((0, cy, 0)), rail(1.2, 0.3)]
    TARGETS[50] = target(50, parts, fragile=True, baby=True)
    CHIPS[50] = (["#d8322e", "#f4f1e8", "#2f7fd0", "#f4c430"], (0, cy, 0), (0.7, 0.7, 0.15))


# Later missions' templates: a small dart board that breaks at a touch, and an iron shield that
# scores nothing and holds the arrow, to slide in front of a board.
def make_dart_board():
    cy, rad = 0.9, 0.28
    parts = [shape("Board", "Cylinder", "#2a2a2a", (0, cy, 0), (-90, 0, 0), radius=rad, height=0.06, segments=32),
             *decal_rings(cy, rad * 0.95, ["#2f9a4a", "#f4f1e8", "#d8322e", "#f4f1e8", "#d8322e"], z=-0.035),
             shape("Post", "Box", "#5a4a3a", (0, (cy - rad) / 2, 0.05), collide=False, size=(0.05, cy - rad, 0.05)),
             mass((0, cy, 0)), rail(0.5, 0.3)]
    TARGETS[52] = target(52, parts, fragile=True)
    CHIPS[52] = (["#2a2a2a", "#d8322e", "#2f9a4a"], (0, cy, 0), (rad, rad, 0.03))


def make_shield():
    cy = 1.1
    parts = [shape("Shield", "Box", "#8a9096", (0, cy, 0), size=(1.3, 1.6, 0.1)),
             shape("Boss", "Sphere", "#5a6066", (0, cy, -0.06), collide=False, scale=[1, 1, 0.4], radius=0.18,
                   segments=12),
             shape("Rim", "Box", "#5a6066", (0, cy + 0.78, -0.06), collide=False, size=(1.32, 0.08, 0.04)),
             mass((0, cy, 0)), rail(1.4, 0.3)]
    TARGETS[53] = target(53, parts)


def track_points():
    """An oval in the carrier's horizontal plane: out to the right, back round to the left."""
    pts = []
    for i in range(10):
        a = 2 * math.pi * i / 10
        pts.append([r(6 * math.cos(a)), 0, r(3 * math.sin(a))])
    return pts


def make_track():
    track = {"type": "TrueTrack"}
    if TRUE_TRACK_HAS_FIELDS:
        track.update({"TrackSpeed": TRACK_SPEED, "TrackGoBack": False})
    line = {"type": "LineRenderer", "color": "#ffffff40", "shader": "Unlit", "points": track_points(),
            "width": 0.04, "useWorldSpace": False, "loop": True}
    root = target(51, [])
    root["components"] += [line, track]
    TARGETS[51] = root


# --- shatter sets ---

CURVED_CHIPS = (1, 2, 3, 46, 47)


def chips_set(number, colors, centre, extent, pieces=9):
    rnd = random.Random(number)  # the same pieces every run
    kids = []
    for i in range(pieces):
        pos = [centre[k] + rnd.uniform(-extent[k], extent[k]) * 0.8 for k in range(3)]
        rot = [rnd.uniform(0, 360) for _ in range(3)]
        base = min(0.25, max(0.04, max(extent) * 0.35))
        size = [rnd.uniform(0.4, 1.0) * base for _ in range(3)]
        if extent[2] < 0.1:  # pieces of something flat are flat
            size[2] = max(0.02, 2 * extent[2] * 0.8)
        # The unit shards of tools/models, sized here: a thin shape for something flat, curved
        # glass for bottles and balloons, rough chunks for the rest, and every third piece a chip
        # of another kind.
        main = "Wedge" if extent[2] < 0.1 else "Curved" if number in CURVED_CHIPS else "Chunk"
        other = "Wedge" if main != "Wedge" else "Chunk"
        if other == "Chunk" and main == "Wedge":
            size[2] = min(size)  # a chunk of a flat thing is no thicker than the thing
        comps = [{"type": "MeshFilter", "kind": "Triangles", "model": "Shards#" + (main if i % 3 else other),
                  "size": r(size)},
                 paint(colors[i % len(colors)]),
                 {"type": "MeshCollider", "convex": True},
                 {"type": "Rigidbody", "mass": 1, "drag": 0, "angularDrag": 0, "useGravity": True}]
        kids.append(node("Chip%d" % i, pos, rot, None, comps, layer=0))
    return node("ChipsFor%d" % number, comps=[{"type": "Chips"}], children=kids, layer=0)


# --- effects (placeholders: a later pass makes them pretty) ---

def rect(w, h):
    return {"type": "RectTransform", "sizeDelta": [w, h]}


def effects():
    out = {}
    out["Boom"] = node("Boom", comps=[{"type": "DestroyByTime", "destroyTime": 1}], layer=0, children=[
        shape("Puff", "Sphere", "#f2a03a80", collide=False, layer=0, shader="Particle/AlphaBlend", radius=0.25,
              segments=12),
        shape("Core", "Sphere", "#fff0b0c0", collide=False, layer=0, shader="Particle/AlphaBlend", radius=0.12,
              segments=10)])
    out["Flash"] = node("Flash", comps=[{"type": "DestroyByTime", "destroyTime": 1}], layer=10, children=[
        shape("Glow", "Sphere", "#fffbe0a0", collide=False, layer=10, shader="Particle/AlphaBlend", radius=0.08,
              segments=10)])
    # The banners, the star burst and the coin effects come from tools/ui/make_ui.py.
    for name, color in (("JD_hong", "#e0282e"), ("JD_huang", "#f4c430")):
        # The map writes the mission number into "Button/Text".
        text = node("Text", comps=[rect(80, 60), {"type": "Text", "text": "", "fontSize": 40, "color": "#ffffff"}],
                    layer=5)
        button = node("Button", comps=[rect(120, 120), {"type": "RawImage", "color": color + "c0"}], children=[text],
                      layer=5)
        out[name] = node(name, comps=[rect(120, 120), {"type": "DestroyByTime", "destroyTime": 2}],
                         children=[button], layer=5)
    return out


# --- equipment models (along +Z, the way the arrow flies; bows upright) ---

TIERS = ["#a8804a", "#8a5a2a", "#5a7a3a", "#6a3a2a", "#2a2a32", "#8a1a1a"]
TRIM = ["#d8c8a0", "#c8a060", "#d8b84a", "#e8d070", "#9ab0c8", "#f4c430"]


# The match rig's string runs from these tips to the drawing hand, so every bow's limbs end here.
STRING_TIP_Y, STRING_TIP_Z = 0.62, -0.05


def bow(i):
    """The modelled bow (tools/models) under "Bow", the part the draw pulls on, and a hidden
    "String" cylinder from nock to nock: the rig ties its own string where that one runs."""
    recurve = 0.0 if i >= 4 else 0.03 + 0.01 * (i % 2)  # as tools/models/make_models.py bends the tips
    string = shape("String", "Cylinder", "#e8e4d8", (0, 0, STRING_TIP_Z + recurve), collide=False,
                   layer=MODEL_LAYER, radius=0.003, height=2 * STRING_TIP_Y, segments=6)
    # Degrees the limbs bend at full draw: the long recurves most, the cammed compounds little.
    limbs = {"type": "BowLimbs", "flex": [7, 8, 7, 9, 3, 4][i]}
    return node("Bow_%d" % (i + 1), layer=MODEL_LAYER, comps=[limbs],
                children=[node("Bow", layer=MODEL_LAYER, model="Bow_%d" % (i + 1), children=[string])])


def arrow(i):
    return node("Arrow_%d" % (i + 1), layer=MODEL_LAYER, model="Arrow_%d" % (i + 1))


def scope(i):
    """The modelled scope, and what its lens shows: a disc just behind the glass that shows the
    "ScopeLens" target, drawn by a camera at the scope that looks at the aim point (ScopeLens
    sets its zoom: the world view's own times this scope's power)."""
    length, radius = 0.05 + 0.012 * i, 0.02 + 0.003 * i  # as tools/models/make_models.py builds it
    view = node("LensView", (0, 0, length / 2 - 0.007), (-90, 0, 0), layer=MODEL_LAYER,
                comps=[mesh("Disc", radius=radius * 0.9, segments=28),
                       {"type": "MeshRenderer", "color": "#ffffff", "shader": "Unlit", "texture": "ScopeLens"}])
    camera = node("LensCamera", layer=MODEL_LAYER, comps=[{
        "type": "Camera", "usePhysicalProperties": True, "sensorSize": [24, 24], "focalLength": 50,
        "depth": -1, "cullingMask": -3073, "nearClipPlane": 0.3, "farClipPlane": 2000, "clearFlags": "Skybox",
        "targetTexture": "ScopeLens", "targetSize": [256, 256]}])
    lens = {"type": "ScopeLens", "lensCamera": "LensCamera", "power": r(2.0 + 0.6 * i), "baseFocalLength": 26.67}
    return node("Scope_%d" % (i + 1), layer=MODEL_LAYER, model="Scope_%d" % (i + 1), comps=[lens],
                children=[view, camera])


# --- writing ---

def write(sub, name, tree):
    folder = os.path.join(ROOT, sub)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    make_rings()
    make_bottles()
    make_fruit()
    make_boards()
    make_plates()
    make_animals()
    make_zombie()
    make_balloons()
    make_hostage()
    make_nesting()
    make_track()
    make_dart_board()
    make_shield()
    for n, tree in sorted(TARGETS.items()):
        write("targets", "Target_%d" % n, tree)
    for n, (colors, centre, extent) in sorted(CHIPS.items()):
        write("chips", "ChipsFor%d" % n, chips_set(n, colors, centre, extent))
    for name, tree in effects().items():
        write("effects", name, tree)
    for i in range(6):
        write("equipment", "Bow_%d" % (i + 1), bow(i))
        write("equipment", "Arrow_%d" % (i + 1), arrow(i))
        write("equipment", "Scope_%d" % (i + 1), scope(i))
    print("wrote %d targets, %d shatter sets, %d effects and 18 equipment models under %s"
          % (len(TARGETS), len(CHIPS), len(effects()), os.path.normpath(ROOT)))


if __name__ == "__main__":
    main()
