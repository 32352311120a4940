"""Builds the game's modelled meshes procedurally in Blender and writes them as glTF binaries.

    blender -b --factory-startup --python tools/models/make_models.py -- content/models
    blender -b --factory-startup --python tools/models/make_models.py -- tests/fixtures/models --fixture

Everything is made from numbers in this file (no random input), and the exporter is told to leave
out extras and cameras, so running it again gives byte-identical files.

Coordinates: every point below is written in the game's own frame (left-handed, +Y up, +Z away
from the player, metres); P() turns it into Blender's, and the loader's mirror of X undoes the
exporter's change of axes, so what is written here is where it lands in the game.
"""
import math
import os
import sys

import bmesh
import bpy

OUT = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "content/models"

TIERS = ["#a8804a", "#8a5a2a", "#5a7a3a", "#6a3a2a", "#2a2a32", "#8a1a1a"]
TRIM = ["#d8c8a0", "#c8a060", "#d8b84a", "#e8d070", "#9ab0c8", "#f4c430"]
FLETCH = ["#e0282e", "#f4f1ea", "#2a6ae0", "#f4c430", "#2f9a4a", "#8a3ad0"]
GLOVE, SKIN, CUFF = "#4a3426", "#d8a884", "#2a2a2a"
STRING_TIP_Y, STRING_TIP_Z = 0.62, -0.05  # where the rig's string is tied (see the prefabs)


def P(x, y, z):
    return (-x, -z, y)


def rgba(hexcolor, alpha=1.0):
    h = hexcolor.lstrip("#")
    srgb = [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]
    return (*srgb, alpha)  # the game's colours are written as shown; the renderer treats them alike


_materials = {}


def material(hexcolor, metal=0.0):
    key = (hexcolor, metal)
    if key not in _materials:
        m = bpy.data.materials.new("M%d" % len(_materials))
        m.use_nodes = True
        bsdf = m.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = rgba(hexcolor)
        bsdf.inputs["Metallic"].default_value = metal
        bsdf.inputs["Roughness"].default_value = 0.6
        _materials[key] = m
    return _materials[key]


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()


def obj(name, verts, faces, color, parent=None, at=(0, 0, 0), metal=0.0, smooth=True, two_sided=False):
    """A mesh object whose vertices are given in the game's frame, relative to `at`. Faces are
    turned to face outwards (the game culls back faces); a two-sided sheet gets a back copy."""
    if two_sided:
        n = len(verts)
        faces = [tuple(f) for f in faces] + [tuple(i + n for i in reversed(f)) for f in faces]
        verts = list(verts) + list(verts)
    me = bpy.data.meshes.new(name)
    me.from_pydata([P(*v) for v in verts], [], faces)
    me.validate()
    if not two_sided:
        bm = bmesh.new()
        bm.from_mesh(me)
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
        bm.to_mesh(me)
        bm.free()
    for poly in me.polygons:
        poly.use_smooth = smooth
    o = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(o)
    o.location = P(*at)
    o.data.materials.append(material(color, metal))
    if parent is not None:
        o.parent = parent
    return o


def empty(name, parent=None, at=(0, 0, 0)):
    o = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(o)
    o.location = P(*at)
    if parent is not None:
        o.parent = parent
    return o


def join(parts):
    """Concatenates (verts, faces) pairs."""
    verts, faces = [], []
    for v, f in parts:
        base = len(verts)
        verts += v
        faces += [tuple(i + base for i in face) for face in f]
    return verts, faces


def ring_faces(rings, segs, cap_start=False, cap_end=False, closed=True):
    """Quads between consecutive rings of `segs` vertices (optionally capped ends)."""
    faces = []
    n = segs if closed else segs - 1
    for r in range(rings - 1):
        for s in range(n):
            a, b = r * segs + s, r * segs + (s + 1) % segs
            faces.append((a, b, b + segs, a + segs))
    if cap_start:
        faces.append(tuple(reversed(range(segs))))
    if cap_end:
        faces.append(tuple(range((rings - 1) * segs, rings * segs)))
    return faces


def frame(d):
    """Two unit vectors perpendicular to direction d."""
    dx, dy, dz = d
    ln = math.sqrt(dx * dx + dy * dy + dz * dz)
    dx, dy, dz = dx / ln, dy / ln, dz / ln
    ax = (0, 1, 0) if abs(dy) < 0.9 else (1, 0, 0)
    ux = (dy * ax[2] - dz * ax[1], dz * ax[0] - dx * ax[2], dx * ax[1] - dy * ax[0])
    lu = math.sqrt(sum(c * c for c in ux))
    u = tuple(c / lu for c in ux)
    v = (dy * u[2] - dz * u[1], dz * u[0] - dx * u[2], dx * u[1] - dy * u[0])
    return u, v


def tube(path, radii, segs=10, caps=True, squash=(1.0, 1.0)):
    """A round tube through the points of `path` with a radius per point."""
    verts = []
    for i, c in enumerate(path):
        a = path[max(i - 1, 0)]
        b = path[min(i + 1, len(path) - 1)]
        u, v = frame((b[0] - a[0], b[1] - a[1], b[2] - a[2]))
        r = radii[i]
        for s in range(segs):
            t = 2 * math.pi * s / segs
            cu, cv = math.cos(t) * r * squash[0], math.sin(t) * r * squash[1]
            verts.append(tuple(c[k] + u[k] * cu + v[k] * cv for k in range(3)))
    return verts, ring_faces(len(path), segs, caps, caps)


def limb(a, b, r0, r1, segs=10):
    return tube([a, b], [r0, r1], segs)


def box(c, size):
    x, y, z = c
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    verts = [(x + sx * hx, y + sy * hy, z + sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    return verts, faces


def ellipsoid(c, r, segs=12, rings=8):
    verts = [(c[0], c[1] - r[1], c[2])]
    for k in range(1, rings):
        phi = -math.pi / 2 + math.pi * k / rings
        for s in range(segs):
            t = 2 * math.pi * s / segs
            verts.append((c[0] + r[0] * math.cos(phi) * math.cos(t), c[1] + r[1] * math.sin(phi),
                          c[2] + r[2] * math.cos(phi) * math.sin(t)))
    verts.append((c[0], c[1] + r[1], c[2]))
    faces = [(0, 1 + (s + 1) % segs, 1 + s) for s in range(segs)]
    for k in range(rings - 2):
        for s in range(segs):
            a, b = 1 + k * segs + s, 1 + k * segs + (s + 1) % segs
            faces.append((a, b, b + segs, a + segs))
    top = len(verts) - 1
    base = 1 + (rings - 2) * segs
    faces += [(base + s, base + (s + 1) % segs, top) for s in range(segs)]
    return verts, faces


def slab(path, widths, thicks):
    """A flat strip through points in the YZ plane: width along X, thickness across the path."""
    verts = []
    for i, (y, z) in enumerate(path):
        a = path[max(i - 1, 0)]
        b = path[min(i + 1, len(path) - 1)]
        dy, dz = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dy, dz) or 1.0
        ny, nz = -dz / ln, dy / ln
        w, t = widths[i] / 2, thicks[i] / 2
        for sx, st in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            verts.append((sx * w, y + ny * st * t, z + nz * st * t))
    return verts, ring_faces(len(path), 4, True, True)


def disc(c, r, segs=24, facing=-1):
    """A flat round face in the XY plane at depth c[2], facing -Z (towards the player) or +Z."""
    verts = [c] + [(c[0] + r * math.cos(2 * math.pi * s / segs), c[1] + r * math.sin(2 * math.pi * s / segs), c[2])
                   for s in range(segs)]
    faces = [(0, 1 + s, 1 + (s + 1) % segs) if facing < 0 else (0, 1 + (s + 1) % segs, 1 + s) for s in range(segs)]
    return verts, faces


def hollow(z0, z1, r_out, r_in, segs=24):
    """A pipe along Z: outer wall, inner wall and the two end rings, open to look through."""
    verts = []
    for z in (z0, z1):
        for r in (r_out, r_in):
            verts += [(r * math.cos(2 * math.pi * s / segs), r * math.sin(2 * math.pi * s / segs), z) for s in range(segs)]
    faces = []
    o0, i0, o1, i1 = 0, segs, 2 * segs, 3 * segs
    for s in range(segs):
        n = (s + 1) % segs
        faces.append((o0 + s, o1 + s, o1 + n, o0 + n))  # outer
        faces.append((i0 + s, i0 + n, i1 + n, i1 + s))  # inner
        faces.append((o0 + s, o0 + n, i0 + n, i0 + s))  # back ring
        faces.append((o1 + s, i1 + s, i1 + n, o1 + n))  # front ring
    return verts, faces


def key(o, frame_no, loc=None, rot=None):
    bpy.context.scene.frame_set(frame_no)
    if loc is not None:
        o.location = P(*loc)
        o.keyframe_insert("location", frame=frame_no)
    if rot is not None:
        # rot: the game's Euler degrees (Z, then X, then Y). The game's X, Y, Z are Blender's
        # X, Z, -Y seen in a mirror, which turns each angle's sense: Y's about Blender Z reverses.
        o.rotation_mode = "YXZ"
        o.rotation_euler = (math.radians(rot[0]), math.radians(rot[2]), math.radians(-rot[1]))
        o.keyframe_insert("rotation_euler", frame=frame_no)


def clip(name, objects, frames):
    """Gathers the objects' current keyframes into one named action each and a shared NLA track."""
    for o in objects:
        if o.animation_data and o.animation_data.action:
            act = o.animation_data.action
            act.name = name + "_" + o.name
            track = o.animation_data.nla_tracks.new()
            track.name = name
            strip = track.strips.new(name, 0, act)
            strip.name = name
            o.animation_data.action = None
    bpy.context.scene.frame_start, bpy.context.scene.frame_end = 0, frames


def export(name):
    path = os.path.join(OUT, name + ".glb")
    bpy.context.scene.render.fps = 30
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_extras=False,
                              export_cameras=False, export_lights=False, export_animations=True,
                              export_nla_strips=True, export_force_sampling=True, export_def_bones=False,
                              export_current_frame=False, export_frame_range=False,
                              export_optimize_animation_size=True)
    print("wrote", path, os.path.getsize(path), "bytes")


# --- bows ---

def bow(i):
    """Top-level parts: "Riser" (grip, rest and plate below it) and the two limbs, each a node
    hinged where it leaves the riser, so the game can flex them about X with the draw. The
    string's ends are the limbs' tips, tied at (0, +-STRING_TIP_Y, STRING_TIP_Z + recurve)."""
    wood, trim = TIERS[i], TRIM[i]
    metal = 0.7 if i >= 4 else 0.0
    compound = i >= 4
    riser_h = 0.30 + 0.02 * (i % 3)
    # Riser: thick at the grip, thinner towards the limb pockets, bellied towards the player.
    ys = [-riser_h / 2 + riser_h * k / 8 for k in range(9)]
    path = [(y, -0.012 * math.cos(math.pi * y / riser_h)) for y in ys]
    widths = [0.036 + 0.012 * math.cos(math.pi * y / riser_h) for y in ys]
    thicks = [0.05 + 0.03 * math.exp(-(y / 0.07) ** 2) for y in ys]
    root = obj("Riser", *slab(path, widths, thicks), wood, metal=metal)
    obj("Grip", *tube([(0, -0.07, -0.012), (0, 0.0, -0.016), (0, 0.05, -0.012)], [0.026, 0.03, 0.026], 12), trim, root)
    # The arrow rest: a small shelf on the archer's left of the riser, above the grip.
    # The nocked arrow's shaft (0.03 up, 0.03 to the left of the bow's origin) lies on it.
    obj("Rest", *box((-0.026, 0.018, -0.004), (0.018, 0.008, 0.03)), trim, root, metal=0.5)
    if i in (1, 3, 5):  # a sight window cut-out look: a contrasting plate
        obj("Plate", *box((0.024, 0.11, -0.006), (0.004, 0.06, 0.024)), trim, root)
    # Limbs: taper from the pockets to the tips, sweep back towards the archer, and (recurves)
    # curl forward again near the tips. Points are given in the bow's frame and shifted into
    # the hinge's, which sits on the limb's root.
    recurve = 0.0 if compound else 0.03 + 0.01 * (i % 2)
    y0 = riser_h / 2 - 0.015
    for side, name in ((1, "LimbTop"), (-1, "LimbBottom")):
        n = 10
        path, widths, thicks = [], [], []
        for k in range(n + 1):
            t = k / n
            y = y0 + (STRING_TIP_Y - y0) * t
            z = STRING_TIP_Z * t * t * 1.6 + recurve * max(0.0, (t - 0.75) / 0.25) ** 2
            if k == n:
                z = STRING_TIP_Z + recurve
            path.append((side * (y - y0), z))
            widths.append((0.05 - 0.002 * i) * (1 - 0.6 * t))
            thicks.append(0.02 * (1 - 0.45 * t))
        if side < 0:
            path.reverse(), widths.reverse(), thicks.reverse()
        hinge = obj(name, *slab(path, widths, thicks), wood if not compound else TIERS[i], at=(0, side * y0, 0), metal=metal)
        tip = (0, side * (STRING_TIP_Y - y0), STRING_TIP_Z + recurve)
        if compound:
            obj("Cam", *tube([(-0.012, tip[1], tip[2]), (0.012, tip[1], tip[2])], [0.045, 0.045], 14), trim, hinge,
                metal=0.8)
        else:
            obj("Nock", *ellipsoid(tip, (0.014, 0.014, 0.014), 8, 6), trim, hinge)
    export("Bow_%d" % (i + 1))


# --- arrows ---

def shifted(mesh, dz):
    verts, faces = mesh
    return [(x, y, z + dz) for x, y, z in verts], faces


def arrow(i):
    """Top-level parts (no root node), so the game finds "Head" and "Shaft" right below the
    equipment node. Every head's tip is at z = 0.465, its node 0.035 behind it, as the flight
    code sticks arrows by the tip."""
    length = 0.8
    root = None
    shaft = TIERS[i]
    obj("Shaft", *tube([(0, 0, -length / 2), (0, 0, length / 2)], [0.0075, 0.0075], 8), shaft, root)
    head_z, tip_z = length / 2, 0.465
    steel = "#b8bcc4" if i < 4 else "#e8e0d0"
    if i in (0, 1):  # field point: a bullet cone
        head = tube([(0, 0, head_z - 0.01), (0, 0, head_z + 0.035), (0, 0, tip_z)], [0.0095, 0.0095 - 0.001 * i, 0.0005], 10)
    else:  # broadheads: two or three flat blades on a ferrule
        blades = 2 if i in (2, 3) else 3
        parts = [tube([(0, 0, head_z - 0.01), (0, 0, head_z + 0.02)], [0.009, 0.007], 8)]
        for b in range(blades):
            a = math.pi * b / blades if blades == 2 else 2 * math.pi * b / blades
            ca, sa = math.cos(a), math.sin(a)
            w = 0.016 + 0.003 * i
            verts = [(0, 0, head_z + 0.005), (w * ca, w * sa, head_z + 0.015), (0, 0, tip_z),
                     (-w * ca if blades == 2 else 0, -w * sa if blades == 2 else 0, head_z + 0.015)]
            parts.append((verts, [(0, 1, 2), (0, 2, 3)]))
        head = join(parts)
    obj("Head", *shifted(head, -(tip_z - 0.035)), steel, root, at=(0, 0, tip_z - 0.035), metal=0.8, smooth=i < 2,
        two_sided=i >= 2)
    obj("Nock", *tube([(0, 0, -length / 2 - 0.015), (0, 0, -length / 2 + 0.01)], [0.0085, 0.0085], 8), TRIM[i], root)
    # Three vanes, one a different colour (the cock vane), shaped per arrow.
    shapes = [(0.10, 0.016), (0.09, 0.02), (0.11, 0.014), (0.08, 0.022), (0.12, 0.018), (0.10, 0.024)]
    vane_len, vane_h = shapes[i]
    z0 = -length / 2 + 0.02
    for k in range(3):
        a = math.radians(90 + 120 * k)
        ca, sa = math.cos(a), math.sin(a)
        prof = [(0.0, 0.0), (0.2, 0.7), (0.55, 1.0), (1.0, 0.25)] if i % 2 == 0 else [(0.0, 0.0), (0.3, 1.0), (0.8, 1.0), (1.0, 0.1)]
        verts = [(ca * 0.007, sa * 0.007, z0)]
        for t, h in prof:
            r = 0.007 + h * vane_h
            verts.append((ca * r, sa * r, z0 + t * vane_len))
        verts.append((ca * 0.007, sa * 0.007, z0 + vane_len))
        m = len(verts)
        obj("Vane", verts, [tuple(range(m))], FLETCH[i] if k else TRIM[i], root, smooth=False, two_sided=True)
    export("Arrow_%d" % (i + 1))


# --- scopes ---

SCOPE_BODY = ["#3a3a3a", "#b08a3a", "#4a5a3a", "#2a2a32", "#5a5a6a", "#1a1a1a"]


def scope(i):
    body, trim = SCOPE_BODY[i], TRIM[i]
    # Short, so the inside of the housing stays a thin ring round the view from the aim.
    length = 0.05 + 0.012 * i
    radius = 0.02 + 0.003 * i
    root = empty("Scope")
    # Seen from behind through the aim, a scope must stay open: a hollow housing and a clear lens.
    obj("Housing", *hollow(-length / 2, length / 2 - 0.012, radius, radius * 0.92, 28), body, root, metal=0.6)
    obj("Bell", *hollow(length / 2 - 0.014, length / 2, radius * 1.18, radius * 0.9, 28), trim, root, metal=0.6)
    obj("Eyepiece", *hollow(-length / 2 - 0.006, -length / 2 + 0.01, radius * 1.04, radius * 0.96, 28), body, root)
    if i >= 2:  # adjustment turrets on the better scopes
        obj("Turret", *tube([(0, radius * 0.8, 0), (0, radius * 1.5, 0)], [radius * 0.35, radius * 0.35], 12), trim, root,
            metal=0.6)
        obj("Turret", *tube([(radius * 0.8, 0, 0), (radius * 1.5, 0, 0)], [radius * 0.35, radius * 0.35], 12), trim, root,
            metal=0.6)
    lens = obj("Lens", *disc((0, 0, length / 2 - 0.006), radius * 0.9, 28), "#9ad0f0", root, two_sided=True)
    lens.data.materials[0].blend_method = "BLEND"
    lens.data.materials[0].node_tree.nodes["Principled BSDF"].inputs["Alpha"].default_value = 0.2
    export("Scope_%d" % (i + 1))


# --- the drawing hand ---

def hand():
    """A gloved right hand hooking the string with three fingers, and the forearm behind it
    running back towards the archer's elbow. BowDraw (0.6 s) curls the fingers tighter and cocks
    the wrist as the string comes back."""
    root = empty("HandRig")
    wrist = empty("Wrist", root, (0.0, 0.0, -0.03))
    obj("Forearm", *tube([(0.0, 0.0, 0.0), (0.02, -0.03, -0.12), (0.05, -0.07, -0.30)], [0.03, 0.036, 0.045], 12,
                           squash=(1.0, 0.8)), GLOVE, wrist)
    obj("Cuff", *tube([(0.0, 0.0, -0.005), (0.004, -0.006, -0.035)], [0.033, 0.035], 12), CUFF, wrist)
    palm = obj("Palm", *ellipsoid((0.0, 0.02, 0.03), (0.03, 0.042, 0.022), 12, 8), GLOVE, wrist)
    obj("Thumb", *tube([(-0.024, 0.005, 0.03), (-0.03, 0.02, 0.055), (-0.026, 0.035, 0.07)], [0.011, 0.01, 0.009], 8),
        GLOVE, palm)
    fingers = []
    for k, (y, length) in enumerate(((0.05, 0.042), (0.025, 0.046), (0.0, 0.04))):
        base = empty("Finger%d" % (k + 1), palm, (0.0, y, 0.05))
        obj("Proximal", *tube([(0.0, 0.0, 0.0), (0.0, 0.0, length * 0.55)], [0.0095, 0.009], 8), GLOVE, base)
        tip = empty("Tip%d" % (k + 1), base, (0.0, 0.0, length * 0.55))
        obj("Distal", *tube([(0.0, 0.0, 0.0), (0.0, 0.0, length * 0.45)], [0.009, 0.008], 8), SKIN, tip)
        fingers.append((base, tip))
    # Frame 0: resting on the string; frame 18 (0.6 s at 30 fps): full draw.
    for f, curl, cock in ((0, 40.0, 0.0), (9, 60.0, 6.0), (18, 75.0, 12.0)):
        key(wrist, f, rot=(cock, 0.0, -cock * 0.5))
        for base, tip in fingers:
            key(base, f, rot=(curl, 0.0, 0.0))
            key(tip, f, rot=(curl * 1.1, 0.0, 0.0))
    clip("BowDraw", [wrist] + [o for pair in fingers for o in pair], 18)
    export("Hand")


# --- a zombie that walks ---

def zombie():
    skin, shirt, trousers = "#b8e890", "#e8d8a8", "#5a6a8a"
    root = empty("Zombie")
    hips = empty("Hips", root, (0, 0.94, 0))
    obj("Pelvis", *ellipsoid((0, 0, 0), (0.17, 0.1, 0.12)), trousers, hips)
    chest = empty("Chest", hips, (0, 0.05, 0))
    obj("Torso", *tube([(0, 0, 0), (0, 0.3, -0.02), (0, 0.55, -0.04)], [0.16, 0.19, 0.2], 12, squash=(1.0, 0.6)),
        shirt, chest)
    head = empty("Neck", chest, (0, 0.6, -0.06))
    obj("Head", *ellipsoid((0, 0.14, -0.02), (0.15, 0.18, 0.15), 14, 10), skin, head)
    for side in (-1, 1):
        obj("Eye", *ellipsoid((side * 0.06, 0.17, -0.15), (0.03, 0.025, 0.015), 8, 6), "#e8e030", head)
    arms, legs = [], []
    for side in (-1, 1):
        sh = empty("Shoulder%s" % ("L" if side < 0 else "R"), chest, (side * 0.22, 0.5, -0.04))
        obj("Arm", *tube([(0, 0, 0), (0, -0.05, -0.3), (0, -0.04, -0.55)], [0.06, 0.05, 0.045], 10), skin, sh)
        arms.append((sh, side))
        hip = empty("Hip%s" % ("L" if side < 0 else "R"), hips, (side * 0.1, -0.05, 0))
        obj("Leg", *tube([(0, 0, 0), (0, -0.45, 0.02), (0, -0.87, 0)], [0.08, 0.065, 0.055], 10), trousers, hip)
        obj("Foot", *box((0, -0.88, -0.05), (0.1, 0.06, 0.22)), "#3a3a3a", hip)
        legs.append((hip, side))
    # A shambling step: 1.2 s a stride, legs swinging opposite, arms held out and bobbing, a sway.
    frames = 36
    for f in range(0, frames + 1, 6):
        ph = 2 * math.pi * f / frames
        for hip, side in legs:
            key(hip, f, rot=(25 * math.sin(ph) * side, 0, 0))
        for sh, side in arms:
            key(sh, f, rot=(-8 + 6 * math.sin(ph * 2 + side), 0, side * 4))
        key(hips, f, loc=(0, 0.94 + 0.025 * abs(math.cos(ph)), 0), rot=(0, 6 * math.sin(ph), 4 * math.sin(ph)))
        key(head, f, rot=(10, 8 * math.sin(ph), -12))
    clip("Walk", [hips, head] + [h for h, s in legs] + [a for a, s in arms], frames)
    export("Zombie")


# --- animals: facing +X, the sizes of their scoring boxes in tools/prefabs ---

ANIMALS = {
    # number: body centre, body radii, head centre, head radii, leg xs, leg zs, leg height, leg
    # thickness, coat, darker, extra
    21: ((0, 1.05, 0), (1.15, 0.58, 0.56), (1.45, 1.0, 0), (0.42, 0.32, 0.3), (-0.75, 0.75), (-0.35, 0.35), 0.6, 0.17,
         "#8a8a84", "#6a6a64", "horn"),
    22: ((0, 0.95, 0), (0.8, 0.5, 0.45), (0.95, 1.25, 0), (0.3, 0.27, 0.28), (-0.5, 0.5), (-0.28, 0.28), 0.55, 0.15,
         "#7a4a26", "#c49a6a", "ears"),
    27: ((0, 0.95, 0), (0.8, 0.5, 0.45), (0.95, 1.25, 0), (0.3, 0.27, 0.28), (-0.5, 0.5), (-0.28, 0.28), 0.55, 0.15,
         "#2a2624", "#8a7a6a", "ears"),
    23: ((0, 0.32, 0), (0.27, 0.19, 0.16), (0.32, 0.5, 0), (0.14, 0.13, 0.12), (-0.15, 0.15), (-0.1, 0.1), 0.16, 0.045,
         "#d8d0c4", "#e89aa0", "long ears"),
    24: ((0, 1.0, 0), (0.9, 0.38, 0.34), (1.25, 1.25, 0), (0.2, 0.24, 0.24), (-0.6, 0.6), (-0.22, 0.22), 0.65, 0.11,
         "#d4a24a", "#8a5224", "mane"),
    25: ((0, 1.2, 0), (0.64, 0.25, 0.22), (0.95, 1.8, 0), (0.2, 0.12, 0.11), (-0.45, 0.45), (-0.14, 0.14), 1.0, 0.06,
         "#a86a3a", "#e8d8bc", "antlers"),
}


def animal(number):
    body_c, body_r, head_c, head_r, xs, zs, height, thick, coat, dark, extra = ANIMALS[number]
    root = empty("Animal")
    obj("Body", *ellipsoid(body_c, body_r, 16, 10), coat, root)
    # The neck joins the body's front to the head.
    front = (body_c[0] + body_r[0] * 0.7, body_c[1] + body_r[1] * 0.3, 0)
    obj("Neck", *limb(front, head_c, min(body_r[1], body_r[2]) * 0.55, head_r[1] * 0.7, 12), coat, root)
    head = empty("HeadNode", root, head_c)
    obj("Head", *ellipsoid((0, 0, 0), head_r, 14, 8), coat, head)
    obj("Snout", *ellipsoid((head_r[0] * 0.8, -head_r[1] * 0.25, 0), (head_r[0] * 0.45, head_r[1] * 0.5, head_r[2] * 0.6),
                            10, 6), dark if extra != "mane" else coat, head)
    for side in (-1, 1):
        obj("Eye", *ellipsoid((head_r[0] * 0.55, head_r[1] * 0.3, side * head_r[2] * 0.75), (0.02 + head_r[0] * 0.05,) * 3,
                              6, 4), "#1a1a1a", head)
        if extra == "horn" and side == 1:
            obj("Horn", *tube([(head_r[0] * 0.9, head_r[1] * 0.4, 0), (head_r[0] * 1.1, head_r[1] * 1.6, 0)], [0.1, 0.005], 10),
                "#e8e0cc", head)
        if extra in ("ears", "horn"):
            obj("Ear", *ellipsoid((-head_r[0] * 0.3, head_r[1] * 1.0, side * head_r[2] * 0.6), (0.06, 0.09, 0.05), 8, 5),
                dark if extra == "horn" else coat, head)
        if extra == "long ears":
            obj("Ear", *tube([(-0.04, head_r[1] * 0.6, side * 0.06), (-0.08, head_r[1] * 0.6 + 0.3, side * 0.07)], [0.035, 0.02], 8),
                coat, head)
        if extra == "antlers":
            base = (-0.02, head_r[1] * 0.8, side * 0.08)
            top = (0.05, head_r[1] + 0.45, side * 0.22)
            obj("Antler", *tube([base, top], [0.02, 0.012], 6), "#d8c8a0", head)
            mid = tuple((base[k] + top[k]) / 2 for k in range(3))
            obj("Tine", *tube([mid, (mid[0] + 0.15, mid[1] + 0.12, mid[2])], [0.012, 0.006], 6), "#d8c8a0", head)
    if extra == "mane":
        obj("Mane", *ellipsoid((-0.2, 0.05, 0), (0.25, 0.4, 0.38), 14, 8), dark, head)
    tail_from = (body_c[0] - body_r[0] * 0.95, body_c[1] + body_r[1] * 0.3, 0)
    obj("Tail", *tube([tail_from, (tail_from[0] - 0.1 - body_r[0] * 0.2, tail_from[1] - body_r[1] * 0.6, 0)],
                      [thick * 0.5, thick * 0.2], 8), dark if extra == "mane" else coat, root)
    legs = []
    for i, x in enumerate(xs):
        for j, z in enumerate(zs):
            hip = empty("Leg%d%d" % (i, j), root, (x, height + (body_c[1] - body_r[1] - height) * 0.5 + 0.05, z))
            length = height + (body_c[1] - body_r[1] - height) * 0.5 + 0.05
            obj("Leg", *tube([(0, 0.05, 0), (0.02, -length * 0.5, 0), (0, -length + thick * 0.5, 0)],
                             [thick, thick * 0.8, thick * 0.7], 8), coat, hip)
            obj("Hoof", *ellipsoid((0.02, -length + thick * 0.4, 0), (thick * 0.8, thick * 0.45, thick * 0.75), 8, 4), dark, hip)
            legs.append((hip, 1 if (i + j) % 2 == 0 else -1))
    # A walk: diagonal pairs of legs swing together, the head nods.
    frames = 24
    for f in range(0, frames + 1, 4):
        ph = 2 * math.pi * f / frames
        for hip, side in legs:
            key(hip, f, rot=(0, 0, 22 * math.sin(ph) * side))
        key(head, f, rot=(0, 0, 4 * math.sin(2 * ph)))
    clip("Walk", [head] + [h for h, s in legs], frames)
    export("Animal_%d" % number)


# --- the ring target's straw boss ---

def boss():
    """A round straw bale behind the printed face: banded straw with a rope round it."""
    root = empty("Boss")
    r, depth = 1.06, 0.15
    # The face's own radius is 1; the boss sits just behind it (the face is at z = 0).
    obj("Straw", *tube([(0, 0, 0.005), (0, 0, 0.03), (0, 0, depth - 0.03), (0, 0, depth)], [r * 0.96, r, r, r * 0.96], 40),
        "#c9a86a", root)
    for z in (0.03, depth - 0.03):
        obj("Band", *tube([(0, 0, z - 0.008), (0, 0, z + 0.008)], [r * 1.01, r * 1.01], 40, caps=False), "#8a6a3a", root)
    # The printed paper face pinned on the straw, just behind the scoring bands.
    segs = 40
    face = obj("PrintedFace", *disc((0, 0, 0.003), 1.0, segs), "#ffffff", root, smooth=False)
    uv = face.data.uv_layers.new(name="UVMap")
    for loop in face.data.loops:
        x, y, _ = face.data.vertices[loop.vertex_index].co  # Blender's X is the game's -X: a mirror, round alike
        uv.data[loop.index].uv = (0.5 + 0.5 * x, 0.5 + 0.5 * y)
    bsdf = face.data.materials[0].node_tree.nodes["Principled BSDF"]
    tex = face.data.materials[0].node_tree.nodes.new("ShaderNodeTexImage")
    tex.image = printed_face(128)
    face.data.materials[0].node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    export("Boss")


def printed_face(size):
    """The target face as a picture: ten bands in five colours, thin dark lines between them."""
    colours = [rgba(c) for c in ("#f4f1e8", "#222222", "#2f7fd0", "#d8322e", "#f4c430")]
    line = rgba("#555555")
    px = []
    for j in range(size):
        for i in range(size):
            d = math.hypot((i + 0.5) / size * 2 - 1, (j + 0.5) / size * 2 - 1) * 10  # 0 centre, 10 the rim
            band = min(int(d), 9)
            c = colours[4 - band // 2] if d < 10 else colours[0]
            if d < 10 and abs(d - round(d)) < 0.06 and round(d) > 0:
                c = line
            px.extend(c)
    img = bpy.data.images.new("Face", size, size, alpha=False)
    img.pixels = px
    img.file_format = "PNG"
    img.pack()
    return img


# --- the eagle: facing +X, its middle at the origin, wings along Z (as its scoring boxes) ---

def lathe(profile, segs=20, axis=lambda x, y, z: (x, y, z)):
    """Turns (radius, height) points about Y; a point of radius 0 is one vertex (a closed
    pole). `axis` moves the result (the plates stand up, facing the player)."""
    verts, rings = [], []
    for rad, y in profile:
        if rad <= 0:
            rings.append([len(verts)])
            verts.append(axis(0.0, y, 0.0))
            continue
        ring = []
        for s in range(segs):
            t = 2 * math.pi * s / segs
            ring.append(len(verts))
            verts.append(axis(rad * math.cos(t), y, rad * math.sin(t)))
        rings.append(ring)
    faces = []
    for a, b in zip(rings, rings[1:]):
        if len(a) == 1 and len(b) == 1:
            continue
        if len(a) == 1:
            faces += [(a[0], b[(s + 1) % segs], b[s]) for s in range(segs)]
        elif len(b) == 1:
            faces += [(a[s], a[(s + 1) % segs], b[0]) for s in range(segs)]
        else:
            faces += [(a[s], a[(s + 1) % segs], b[(s + 1) % segs], b[s]) for s in range(segs)]
    return verts, faces


def sheet(outline, thick, y=0.0):
    """A flat plate in the XZ plane through the (x, z) outline, `thick` through Y."""
    n = len(outline)
    verts = [(x, y + thick / 2, z) for x, z in outline] + [(x, y - thick / 2, z) for x, z in outline]
    faces = [tuple(range(n)), tuple(reversed(range(n, 2 * n)))]
    faces += [(k, (k + 1) % n, n + (k + 1) % n, n + k) for k in range(n)]
    return verts, faces


def eagle():
    brown, dark, white, gold = "#5a3a22", "#3a2414", "#f4f1ea", "#f2b42a"
    root = empty("Eagle")
    obj("Body", *ellipsoid((0, 0, 0), (0.46, 0.19, 0.2), 16, 10), brown, root)
    obj("Neck", *limb((0.3, 0.04, 0), (0.5, 0.1, 0), 0.14, 0.12, 12), white, root)
    head = empty("HeadNode", root, (0.55, 0.12, 0))
    obj("Head", *ellipsoid((0, 0, 0), (0.17, 0.14, 0.13), 12, 8), white, head)
    obj("Beak", *tube([(0.12, 0.0, 0), (0.2, -0.01, 0), (0.26, -0.06, 0)], [0.045, 0.03, 0.004], 8), gold, head)
    for side in (-1, 1):
        obj("Eye", *ellipsoid((0.08, 0.04, side * 0.1), (0.022, 0.022, 0.015), 6, 4), "#1a1a1a", head)
        obj("Foot", *tube([(-0.05, -0.15, side * 0.07), (-0.2, -0.2, side * 0.08), (-0.3, -0.2, side * 0.08)],
                          [0.03, 0.022, 0.012], 6), gold, root)
    obj("Tail", *sheet([(-0.38, -0.06), (-0.72, -0.16), (-0.76, -0.05), (-0.74, 0.05), (-0.72, 0.16), (-0.38, 0.06)],
                       0.03), white, root)
    wings = []
    for side in (-1, 1):
        # A broad wing with fingered tips; its hinge is on the body's shoulder.
        hinge = empty("Wing%s" % ("L" if side < 0 else "R"), root, (0.05, 0.05, side * 0.16))
        edge = [(0.2, 0.0), (0.24, 0.35), (0.16, 0.8), (0.02, 1.18), (-0.06, 1.2), (-0.1, 1.08), (-0.16, 1.1),
                (-0.2, 0.96), (-0.26, 0.9), (-0.24, 0.6), (-0.28, 0.3), (-0.2, 0.0)]
        obj("Wing", *sheet([(x, side * z) for x, z in edge], 0.04), brown, hinge)
        tips = [(0.06, 0.82), (0.02, 1.18), (-0.06, 1.2), (-0.1, 1.08), (-0.16, 1.1), (-0.2, 0.96), (-0.26, 0.9),
                (-0.2, 0.82)]
        obj("Primaries", *sheet([(x, side * z) for x, z in tips], 0.046), dark, hinge)
        wings.append((hinge, side))
    # A slow wingbeat: 0.8 s, the wings sweeping up and down about the body's long axis.
    frames = 24
    for f in range(0, frames + 1, 3):
        ph = 2 * math.pi * f / frames
        for hinge, side in wings:
            key(hinge, f, rot=(side * 22 * math.sin(ph), 0, 0))
        key(root, f, loc=(0, -0.03 * math.sin(ph), 0))
        key(head, f, rot=(0, 0, 3 * math.sin(ph)))
    clip("Fly", [root, head] + [h for h, s in wings], frames)
    export("Animal_26")


# --- bottles and plates (what the shot shatters; the shapes match their scoring shapes) ---

BOTTLES = {1: ("#2e8b57", 0.16, 0.55), 2: ("#8b4a1c", 0.14, 0.6), 3: ("#9ec9e0", 0.18, 0.5)}
PLATES = {14: ("#f4f1e8", "#2f7fd0", 0.35), 15: ("#f4f1e8", "#d8322e", 0.32), 16: ("#f2e6c8", "#8a6a3a", 0.38),
          17: ("#e8f0f4", "#3a9a8a", 0.3), 18: ("#f4f1e8", "#f4c430", 0.34), 19: ("#f28c1a", "#f4f1e8", 0.3),
          20: ("#f4f1e8", "#8a3ad0", 0.36)}


def bottle(n):
    glass, R, body = BOTTLES[n]
    root = empty("Bottle")
    profile = [(0, 0.0), (R * 0.9, 0.0), (R, 0.03), (R, body), (R * 0.93, body + 0.04), (R * 0.62, body + 0.09),
               (R * 0.42, body + 0.13), (R * 0.38, body + 0.2), (R * 0.38, body + 0.3), (R * 0.45, body + 0.31),
               (R * 0.45, body + 0.33), (0, body + 0.33)]
    obj("Glass", *lathe(profile, 20), glass, root, metal=0.2)
    obj("Cap", *lathe([(0, body + 0.305), (R * 0.44, body + 0.305), (R * 0.44, body + 0.35), (0, body + 0.35)], 12),
        "#d8b24a", root, metal=0.7)
    obj("Label", *lathe([(R * 1.02, body * 0.3), (R * 1.02, body * 0.6)], 20), "#f2ead0", root)
    export("Bottle_%d" % n)


def plate(n):
    face, rim, R = PLATES[n]
    cy = R + 0.05
    # Turned about the Y of the lathe, then stood up: the lathe's height runs towards the player.
    up = lambda x, y, z: (x, cy + z, 0.02 - y)
    root = empty("Plate")
    body = [(0, 0.0), (R * 0.5, 0.0), (R * 0.55, 0.008), (R * 0.95, 0.03), (R, 0.04), (R * 0.97, 0.045),
            (R * 0.8, 0.036), (R * 0.7, 0.02), (0, 0.02)]
    obj("Dish", *lathe(body, 32, up), face, root)
    band = [(R * 0.985, 0.0415), (R * 0.965, 0.0465), (R * 0.8, 0.0375), (R * 0.78, 0.034)]
    obj("Rim", *lathe(band, 32, up), rim, root)
    obj("Centre", *lathe([(R * 0.2, 0.021), (0, 0.0215)], 16, up), rim, root)
    export("Plate_%d" % n)


# --- shatter pieces: unit-sized shards the shatter sets scale and colour ---

def shards():
    """Top-level pieces, each about 1 across: curved glass shards, a plate's wedge, a chunk.
    The shatter sets name them ("Shards#Curved") and give each its own size and colour."""
    white = "#ffffff"
    # A piece of a thin curved wall (a bottle's glass, a balloon's skin).
    arc = [(math.cos(a) * 0.5 - 0.35, math.sin(a) * 0.5) for a in (-0.9, -0.45, 0.0, 0.45, 0.9)]
    top, bottom = [0.5, 0.35, 0.55, 0.3, 0.45], [-0.45, -0.3, -0.5, -0.35, -0.4]
    verts, faces = [], []
    for k, (x, z) in enumerate(arc):
        for y, t in ((bottom[k], 0.0), (top[k], 0.0), (bottom[k], 0.12), (top[k], 0.12)):
            verts.append((x - t, y, z))
    for k in range(len(arc) - 1):
        a, b = 4 * k, 4 * (k + 1)
        faces += [(a, b, b + 1, a + 1), (a + 2, a + 3, b + 3, b + 2), (a, a + 2, b + 2, b), (a + 1, b + 1, b + 3, a + 3)]
    faces += [(0, 1, 3, 2), (4 * 4, 4 * 4 + 2, 4 * 4 + 3, 4 * 4 + 1)]
    obj("Curved", verts, faces, white, smooth=False)
    # A flat wedge with a broken edge (plates, boards, faces).
    edge = [(0.0, -0.5), (0.5, -0.3), (0.42, 0.05), (0.5, 0.35), (0.1, 0.5), (-0.2, 0.3), (-0.5, 0.42), (-0.35, 0.0)]
    verts, faces = sheet(edge, 1.0)
    obj("Wedge", [(x, z, y) for x, y, z in verts], faces, white, smooth=False)  # thin along Z
    # A rough chunk (fruit, wood): an eight-cornered stone.
    corners = [(-0.5, -0.42, -0.46), (0.46, -0.5, -0.4), (-0.4, 0.5, -0.5), (0.5, 0.38, -0.44),
               (-0.44, -0.5, 0.4), (0.4, -0.36, 0.5), (-0.5, 0.46, 0.38), (0.38, 0.5, 0.46)]
    obj("Chunk", corners, [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)],
        white, smooth=False)
    export("Shards")


def fixture():
    """The loader tests' model (tests/fixtures/models/Tiny.glb): a root with an arm whose box
    sits off-centre towards +X, +Y and +Z in the game's frame, in the colour #ff8000, and a 1 s
    clip "Wave" that turns the arm 90 degrees about the game's Y axis."""
    root = empty("Root")
    arm = empty("Arm", root, (0, 1, 0))
    obj("Box", *box((0.5, 0.25, 0.125), (0.2, 0.2, 0.2)), "#ff8000", arm, smooth=False)
    key(arm, 0, rot=(0, 0, 0))
    key(arm, 30, rot=(0, 90, 0))
    clip("Wave", [arm], 30)
    export("Tiny")


def main():
    os.makedirs(OUT, exist_ok=True)
    if "--fixture" in sys.argv:
        reset(); fixture()
        return
    for i in range(6):
        reset(); bow(i)
        reset(); arrow(i)
        reset(); scope(i)
    reset(); hand()
    reset(); zombie()
    for n in sorted(ANIMALS):
        reset(); animal(n)
    reset(); boss()
    reset(); eagle()
    for n in sorted(BOTTLES):
        reset(); bottle(n)
    for n in sorted(PLATES):
        reset(); plate(n)
    reset(); shards()


main()
