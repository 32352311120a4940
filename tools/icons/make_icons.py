#!/usr/bin/python3
"""Draws the game's menu icon: a ring target with an arrow in the gold, as an SVG and as PNGs
for the hicolor sizes. Run: tools/icons/make_icons.py [OUT_DIR] (default dist/icons).

The PNGs are drawn from the same shapes at 4x and scaled down, so small sizes stay smooth."""
import os
import sys

from PIL import Image, ImageDraw

SIZES = (48, 64, 128, 256, 512)
# Rings from the outside in, as (radius on a 100-unit canvas, fill).
RINGS = ((46, "#f4f1e8"), (38, "#2b2b2b"), (30, "#2f7fd6"), (22, "#d8332f"), (13, "#f5c518"))
SHAFT = ((78, 14), (50, 50))  # from the fletching end to the point, on the 100-unit canvas
SHAFT_COLOUR = "#6b3e1f"
FLETCH_COLOUR = "#3fae4a"


def fletching():
    (x, y), _ = SHAFT
    return [[(x, y), (x + 14, y - 10), (x + 8, y + 4)], [(x, y), (x + 10, y + 14), (x - 4, y + 8)]]


def svg():
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">']
    for r, fill in RINGS:
        parts.append(f'<circle cx="50" cy="50" r="{r}" fill="{fill}"/>')
    (x0, y0), (x1, y1) = SHAFT
    parts.append(f'<line x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}" stroke="{SHAFT_COLOUR}" '
                 'stroke-width="4" stroke-linecap="round"/>')
    for tri in fletching():
        pts = " ".join(f"{px},{py}" for px, py in tri)
        parts.append(f'<polygon points="{pts}" fill="{FLETCH_COLOUR}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def png(size):
    big = size * 4
    k = big / 100
    im = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    for r, fill in RINGS:
        d.ellipse([(50 - r) * k, (50 - r) * k, (50 + r) * k, (50 + r) * k], fill=fill)
    (x0, y0), (x1, y1) = SHAFT
    d.line([x0 * k, y0 * k, x1 * k, y1 * k], fill=SHAFT_COLOUR, width=max(1, round(4 * k)))
    for tri in fletching():
        d.polygon([(px * k, py * k) for px, py in tri], fill=FLETCH_COLOUR)
    return im.resize((size, size), Image.LANCZOS)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "dist", "icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "quelvar.svg"), "w") as f:
        f.write(svg())
    for s in SIZES:
        # A palette keeps the flat-coloured icon small; the alpha edge survives as a palette entry.
        png(s).quantize(colors=64, method=Image.Quantize.FASTOCTREE).save(
            os.path.join(out, f"quelvar-{s}.png"), optimize=True)


if __name__ == "__main__":
    main()
