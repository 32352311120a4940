#!/usr/bin/env bash
# Pictures of stages for docs/screenshots: each world's range, the drawn bow up close, a wind
# range's HUD, a hit's score, the timed stage's last seconds and its time-up banner, both result
# panels, and (at 540x960 only) two late missions. Each from a fresh profile past the tutorial.
# Usage: tools/ui/stage_screenshots.sh [path/to/quelvar]. SIZE (default 540x960) is the window,
# SUFFIX is added to every picture's name. Pointer positions in the scripts are for 540 x 960:
# a press is placed at the same spot of the window, a drag after it keeps its length in canvas
# units (the aim reads drags relative to the window's width), so the same shots hit on 9:16 and wider.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
q=${1:-$here/build/quelvar}
out=${OUT:-$here/docs/screenshots}
size=${SIZE:-540x960}
w=${size%x*}
h=${size#*x}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"

shot() {  # NAME MISSION FRAMES [SCRIPT LINES...]
    local name=$1 mission=$2 frames=$3
    shift 3
    rm -rf "$data/run"
    "$q" prefs set IsPassTutorial true --text --data-dir "$data/run" >/dev/null
    printf '%s\n' "$@" | awk -v w="$w" -v h="$h" '
        $2 == "down" { dx = $3; dy = $4; px = int($3 * w / 540); py = int($4 * h / 960); $3 = px; $4 = py }
        $2 == "move" { $3 = int(px + ($3 - dx) * w / 540); $4 = int(py + ($4 - dy) * w / 540) }
        { print }' >"$data/shot.script"
    SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$q" screenshot --stage "$mission" --frames "$frames" \
        --script "$data/shot.script" --size "$size" --data-dir "$data/run" --now "2026-03-01 12:00:00" \
        --out "$out/$name${SUFFIX:-}.png" 2>/dev/null | tail -n 1
}

# Each world's first mission: the meadow, the snowfield, the snowy evening, the night, the town.
for pair in 1-meadow:1 2-snowfield:8 3-snowfall-evening:15 4-night:81 5-town:101; do
    shot "map-${pair%%:*}" "${pair#*:}" 420
done
shot stage-drawn 1 330 "240 down 270 480"  # held since frame 240: fully drawn, the scope's view
shot hud_arrow_stage_wind 2 420
# Mission 1's ring, hit by each of these shots (the aim settles on it some 56 frames after the drag).
shots=()
for k in 0 1 2 3 4; do
    b=$((240 + k * 320))
    shots+=("$b down 270 480" "$((b + 80)) move 270 450" "$((b + 136)) up")
done
# On a window taller than 9:16 the ring sits elsewhere on screen and these shots miss it.
if [ $((h * 9)) -le $((w * 16)) ]; then
    shot hud_score_popup 1 425 "${shots[@]}"
    shot result_success 1 2100 "${shots[@]}"
fi
shot result_failed 1 620 "300 click BtnReturnMenu" "360 click WV_Btn_Leave"  # left from the pause panel
# Mission 3 is timed (45 s from about frame 210): the last seconds flash red; the supplement's
# offer declined, the time-up banner.
shot hud_timed_red_flash 3 2760
shot banner_time_up 3 2980 "2940 key Escape"
if [ "$size" = 540x960 ]; then
    shot stage-mission-250 250 420
    shot stage-mission-300 300 420
fi
