"""Drawing and layout shared by the interface generators (tools/ui, tools/menus).

Drawing is Pillow's: a Canvas is an RGBA image; a Shape is a coverage mask drawn with
ImageDraw at SUPERSAMPLE times the sprite's size and reduced to it, which smooths its edges.
Shapes combine with | (union), & (intersection) and - (difference); a fill is a colour or a
Gradient. Colours are (r, g, b, a) floats in 0..1, as hexc makes them; y grows downwards.

  c = Canvas(88, 88)
  c.fill(circle(44, 44, 40), hexc("#f4c430"))
  c.fill(circle(44, 44, 35), vgrad(hexc("#34465c"), hexc("#1a2432"), 88))
  c.save(sprite_path("hud_pause"))

Layout builds the JSON trees of src/engine/ui/LayoutFile.h: node, rt, image, text, label, btn.
Output is deterministic: the same script writes the same bytes on every run.
"""
import json
import math
import os

try:
    from PIL import Image, ImageChops, ImageDraw
except ImportError:  # a developer's own python may hide the system's Pillow
    raise SystemExit("the interface generators need Pillow (Debian python3-pil); try /usr/bin/python3")

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
UI_LAYER = 5
SUPERSAMPLE = 4


def sprite_path(name, folder=""):
    return os.path.join(CONTENT, "sprites", folder, name + ".png")


# --- colours and fills ---


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def _byte(v):
    return max(0, min(255, int(round(v * 255))))


def _rgba(col):
    return tuple(_byte(v) for v in col)


class Gradient:
    """A fill that varies over the sprite: paint(w, h) gives its RGBA image."""

    def __init__(self, paint):
        self.paint = paint


def vgrad(top, bottom, h, y0=0):
    """Top colour at y0, bottom colour h pixels below, held beyond both."""
    def paint(w, hh):
        column = Image.new("RGBA", (1, hh))
        for y in range(hh):
            column.putpixel((0, y), _rgba(mix(top, bottom, max(0.0, min(1.0, (y + 0.5 - y0) / max(1, h))))))
        return column.resize((w, hh), Image.NEAREST)
    return Gradient(paint)


def hfade(col, fade):
    """A colour whose alpha is col's times fade(t) across the width, t = 0 at the edges, 1 mid-way."""
    def paint(w, h):
        row = Image.new("RGBA", (w, 1))
        for x in range(w):
            t = 1 - abs(x + 0.5 - w / 2) / (w / 2)
            row.putpixel((x, 0), _rgba(col[:3] + (col[3] * fade(max(0.0, t)),)))
        return row.resize((w, h), Image.NEAREST)
    return Gradient(paint)


def radial(col, cx, cy, radius, alpha):
    """col with alpha(d) at the distance d from (cx, cy), held at alpha(radius) beyond radius."""
    def paint(w, h):
        # Pillow's radial gradient is 256 x 256 with the distance from its centre x sqrt(2).
        size = max(1, int(math.ceil(2 * radius)))
        scale = size / 256
        table = [_byte(alpha(min(radius, v / math.sqrt(2) * scale))) for v in range(256)]
        ramp = Image.radial_gradient("L").resize((size, size), Image.BILINEAR).point(table)
        a = Image.new("L", (w, h), _byte(alpha(radius)))
        a.paste(ramp, (int(round(cx - size / 2)), int(round(cy - size / 2))))
        img = Image.new("RGBA", (w, h), _rgba(col[:3] + (1.0,)))
        img.putalpha(a)
        return img
    return Gradient(paint)


def field(w, h, value):
    """A fill computed from each pixel's centre: value(x, y) gives the colour. For the few
    fills no gradient above describes; small sprites only."""
    img = Image.new("RGBA", (w, h))
    img.putdata([_rgba(value(x + 0.5, y + 0.5)) for y in range(h) for x in range(w)])
    return Gradient(lambda ww, hh: img)


# --- shapes ---


def _s(v):
    return v * SUPERSAMPLE


class Shape:
    """Coverage drawn by paint(draw) onto a supersampled mask (coordinates in sprite pixels)."""

    def __init__(self, paint=None, masker=None):
        self._paint = paint
        self._masker = masker

    def mask(self, w, h):
        if self._masker:
            return self._masker(w, h)
        m = Image.new("L", (_s(w), _s(h)), 0)
        self._paint(ImageDraw.Draw(m))
        return m

    def __or__(self, other):
        return Shape(masker=lambda w, h: ImageChops.lighter(self.mask(w, h), other.mask(w, h)))

    def __and__(self, other):
        return Shape(masker=lambda w, h: ImageChops.darker(self.mask(w, h), other.mask(w, h)))

    def __sub__(self, other):
        return Shape(masker=lambda w, h: ImageChops.subtract(self.mask(w, h), other.mask(w, h)))

    def moved(self, dx, dy):
        return Shape(masker=lambda w, h: ImageChops.offset(self.mask(w, h), int(round(_s(dx))), int(round(_s(dy)))))


def union(*shapes):
    out = shapes[0]
    for s in shapes[1:]:
        out = out | s
    return out


def _box(x0, y0, x1, y1):
    return [_s(x0), _s(y0), _s(x1) - 1, _s(y1) - 1]


def everything():
    return Shape(masker=lambda w, h: Image.new("L", (_s(w), _s(h)), 255))


def rect(x0, y0, x1, y1):
    return Shape(lambda d: d.rectangle(_box(x0, y0, x1, y1), fill=255))


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ellipse(cx, cy, rx, ry):
    return Shape(lambda d: d.ellipse(_box(cx - rx, cy - ry, cx + rx, cy + ry), fill=255))


def ring(cx, cy, r, half_width):
    """A circle's outline, half_width either side of radius r."""
    return circle(cx, cy, r + half_width) - circle(cx, cy, max(0.0, r - half_width))


def rrect(cx, cy, hw, hh, r):
    """A rectangle of half-sizes hw, hh with corners of radius r."""
    r = max(0.0, min(r, hw, hh))
    return Shape(lambda d: d.rounded_rectangle(_box(cx - hw, cy - hh, cx + hw, cy + hh), radius=_s(r), fill=255))


def rrect_ring(cx, cy, hw, hh, r, half_width):
    return rrect(cx, cy, hw + half_width, hh + half_width, r + half_width) - \
        rrect(cx, cy, hw - half_width, hh - half_width, max(0.0, r - half_width))


def segment(ax, ay, bx, by, r):
    """A line of half-width r with round ends."""
    def paint(d):
        d.line([_s(ax), _s(ay), _s(bx), _s(by)], fill=255, width=max(1, int(round(_s(2 * r)))))
        for x, y in ((ax, ay), (bx, by)):
            d.ellipse(_box(x - r, y - r, x + r, y + r), fill=255)
    return Shape(paint)


def polyline(pts, r):
    """Segments joining the points in turn, half-width r, round joints and ends."""
    return union(*[segment(*pts[i], *pts[i + 1], r) for i in range(len(pts) - 1)])


def polygon(pts, grow=0.0):
    """A filled polygon; grow > 0 widens it by that much all round (round corners), < 0 narrows it."""
    base = Shape(lambda d: d.polygon([(_s(x), _s(y)) for x, y in pts], fill=255))
    if grow > 0:
        return base | polyline(list(pts) + [pts[0]], grow)
    if grow < 0:
        return base - polyline(list(pts) + [pts[0]], -grow)
    return base


def outline(pts, half_width):
    """A closed polygon's edge, half_width either side."""
    return polyline(list(pts) + [pts[0]], half_width)


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(turn + i * 180 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def radial_outline(cx, cy, radius_at, steps=720):
    """The polygon of radius_at(angle) around (cx, cy)."""
    pts = []
    for i in range(steps):
        a = 2 * math.pi * i / steps
        r = radius_at(a)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# --- canvas ---


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w, h), (0, 0, 0, 0))

    def fill(self, shape, paint):
        """Paints the shape with a colour or a Gradient, over what is there."""
        cover = shape.mask(self.w, self.h).reduce(SUPERSAMPLE)
        if isinstance(paint, Gradient):
            layer = paint.paint(self.w, self.h).copy()
        else:
            layer = Image.new("RGBA", (self.w, self.h), _rgba(paint))
        layer.putalpha(ImageChops.multiply(layer.getchannel("A"), cover))
        self.img = Image.alpha_composite(self.img, layer)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # No time stamp or other metadata: the same drawing gives the same bytes.
        self.img.save(path, format="PNG", optimize=True)


# --- layout ---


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


def column(n):
    """On a window wider than 750 units, the widget keeps to a centred 750-unit column."""
    n["components"][0]["column"] = True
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
          pivot=(0.5, 0.5), outline_color=None, active=True):
    return node(name, [rt(box, pos, anchor, pivot=pivot), text(s, size, color, align, outline, outline_color)],
                active=active)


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


def write_json(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")
