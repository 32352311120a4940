#!/usr/bin/env bash
# `make screenshots`: every scripted picture of docs/screenshots at three window shapes, a phone
# (540x960, the plain name), a tall phone (1080x2400, "-tall") and a landscape desktop
# (1920x1080, "-wide"), written compactly. Needs a built quelvar ($1, default build/g++/quelvar),
# an off-screen OpenGL 3.3 driver and python3-pil. OUT overrides the folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
q=$(realpath "${1:-$here/build/g++/quelvar}")
export OUT=${OUT:-$here/docs/screenshots}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$OUT"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# Missions 1-6 hold the five stage types: 1 targets, 5 zombies, 3 timed, 4 animals, 6 hostages.
stage_types="1:1 2:5 3:3 4:4 5:6"
for shape in 540x960: 1080x2400:-tall 1920x1080:-wide; do
    export SIZE=${shape%%:*} SUFFIX=${shape#*:}
    bash "$here/tools/menus/screenshots.sh" "$q"
    bash "$here/tools/ui/popup_screenshots.sh" "$q"
    bash "$here/tools/ui/stage_screenshots.sh" "$q"
    for pair in $stage_types; do
        type=${pair%%:*} mission=${pair#*:}
        rm -rf "$data/stage"
        "$q" prefs set IsPassTutorial true --text --data-dir "$data/stage" >/dev/null
        "$q" screenshot --stage "$mission" --frames 420 --size "$SIZE" --data-dir "$data/stage" \
            --now "2026-03-01 12:00:00" --out "$OUT/stage-type-$type$SUFFIX.png" 2>/dev/null | tail -n 1
    done
done
# Smaller files. With SHRINK=N, a picture with a side over 1500 pixels (the tall and the wide
# shapes) is written at 1/N of its size, which still shows the shape's layout (by default every
# pixel is kept). Then libimagequant's dithered 256-colour palette wherever it keeps the picture
# looking right, else the full colours; the best zlib settings and no extra chunks either way.
# (A flat palette without dither bands the skies.) "Looking right": 99.9 % of
# the pixels of the slightly blurred picture (so the dither's speckle averages out) within
# MAX_SPREAD of the original on every channel. Debian's Pillow (python3-pil) lives with the
# system's python3, which a developer's own python may hide.
py=${PYTHON:-python3}
"$py" -c 'import PIL' 2>/dev/null || py=/usr/bin/python3
"$py" - "$OUT" <<'PY'
import os, sys
from concurrent.futures import ProcessPoolExecutor
from PIL import Image, ImageChops, ImageFilter

MAX_SPREAD = 12
SHRINK = max(1, int(os.environ.get("SHRINK", "1")))


def spread(a, b):
    d = ImageChops.difference(a.filter(ImageFilter.BoxBlur(2)), b.filter(ImageFilter.BoxBlur(2)))
    worst, n = 0, a.width * a.height
    for band in d.split():
        seen = 0
        for value, count in enumerate(band.histogram()):
            seen += count
            if seen >= n * 0.999:
                worst = max(worst, value)
                break
    return worst


def compact(path):
    with Image.open(path) as im:
        im.load()
        rgb = im.convert("RGB")  # the window is opaque
    if max(rgb.size) > 1500 and SHRINK > 1:
        rgb = rgb.resize((rgb.width // SHRINK, rgb.height // SHRINK), Image.Resampling.LANCZOS)
    try:  # from RGBA: Pillow's libimagequant path garbles some RGB pictures (a resized one)
        small = rgb.convert("RGBA").quantize(256, method=Image.Quantize.LIBIMAGEQUANT)
        small.putpalette(small.getpalette("RGB"))  # opaque: no alpha table
        small.info.pop("transparency", None)
    except ValueError:  # a Pillow built without libimagequant
        small = rgb.quantize(256, method=Image.Quantize.MEDIANCUT)
    if spread(rgb, small.convert("RGB")) <= MAX_SPREAD:
        small.save(path, optimize=True)
        return os.path.getsize(path), None
    rgb.save(path, optimize=True)
    return os.path.getsize(path), os.path.basename(path)


if __name__ == "__main__":
    folder = sys.argv[1]
    paths = [os.path.join(folder, n) for n in sorted(os.listdir(folder)) if n.endswith(".png")]
    with ProcessPoolExecutor(int(os.environ.get("JOBS", "4"))) as pool:
        done = list(pool.map(compact, paths))
    full = [name for _, name in done if name]
    print("screenshots: %d pictures, %.1f MB in %s%s" % (len(done), sum(s for s, _ in done) / 1e6, folder,
          "; full colour: " + ", ".join(full) if full else ""))
PY
