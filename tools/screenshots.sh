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
    for pair in $stage_types; do
        type=${pair%%:*} mission=${pair#*:}
        rm -rf "$data/stage"
        "$q" prefs set IsPassTutorial true --text --data-dir "$data/stage" >/dev/null
        "$q" screenshot --stage "$mission" --frames 420 --size "$SIZE" --data-dir "$data/stage" \
            --now "2026-03-01 12:00:00" --out "$OUT/stage-type-$type$SUFFIX.png" 2>/dev/null | tail -n 1
    done
done
# Smaller files, same pixels: the best zlib settings and no extra chunks. Debian's Pillow
# (python3-pil) lives with the system's python3, which a developer's own python may hide.
py=${PYTHON:-python3}
"$py" -c 'import PIL' 2>/dev/null || py=/usr/bin/python3
"$py" - "$OUT" <<'PY'
import os, sys
from PIL import Image
total = 0
for name in sorted(os.listdir(sys.argv[1])):
    if not name.endswith(".png"):
        continue
    path = os.path.join(sys.argv[1], name)
    with Image.open(path) as im:
        im.load()
        im.save(path, optimize=True)
    total += os.path.getsize(path)
print("screenshots: %.1f MB in %s" % (total / 1e6, sys.argv[1]))
PY
