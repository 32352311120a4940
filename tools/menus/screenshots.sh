#!/usr/bin/env bash
# Pictures of the screens outside a stage, for docs/screenshots: the map of a player with four
# missions passed, mission 5's info panel, the equipment shop's three tabs (bows, arrows, scopes),
# the settings, and the map walked by the keys with the focus framed. Needs a built quelvar
# (default build/quelvar; pass another as $1) and an off-screen OpenGL 3.3 driver.
# SIZE (default 540x960) is the window; SUFFIX is added to every picture's name.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
q=${1:-$here/build/quelvar}
out=${OUT:-$here/docs/screenshots}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
for kv in "IsPassTutorial true --text" "ChallengeMissionData 3_2_3_1 --text" "PlayerMoney 3250" "PlayerDiamond 120" \
          "NowHP 3" "HPRecoveTime 2026-03-01T11:50:00"; do
    set -- $kv
    value=${2/T/ }
    "$q" prefs set "$1" "$value" ${3:-} --data-dir "$data" >/dev/null
done
shot() {  # NAME FRAMES [SCRIPT LINES...]
    local name=$1 frames=$2
    shift 2
    printf '%s\n' "$@" >"$data/$name.script"
    SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$q" screenshot --out "$out/$name${SUFFIX:-}.png" --frames "$frames" \
        --script "$data/$name.script" --data-dir "$data" --size "${SIZE:-540x960}" --now "2026-03-01 12:00:00" 2>/dev/null
}
shot menus-map 300 "# the map after the title"
shot menus-mission-panel 300 "200 click BtnMissionParent/5"
shot menus-shop 330 "200 click BtnEquipment"
shot menus-shop-arrows 330 "200 click BtnEquipment" "230 click UIEquipmentPanel/BtnArrow"
shot menus-shop-scopes 330 "200 click BtnEquipment" "230 click UIEquipmentPanel/BtnAim"
shot menus-settings 300 "200 click SettingBtn"
shot menus-focus 300 "30 key Return" "200 key Down" "230 key Down"
