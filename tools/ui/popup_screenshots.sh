#!/bin/sh
# Screenshots of the tutorial's wind explanation, the pause panel, the supplement popup, the
# out-of-lives popup, the currency shop and the reward popup into docs/screenshots/, each from a
# fresh profile in a scratch data folder.
# Usage: tools/ui/popup_screenshots.sh [path/to/quelvar]
# SIZE (default 540x960) is the window, SUFFIX is added to every picture's name; pointer positions
# in the scripts are for 540 x 960 and are scaled to the window.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
quelvar=${1:-$root/build/quelvar}
out=${OUT:-$root/docs/screenshots}
scripts=$here/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"

size=${SIZE:-540x960}
w=${size%x*}
h=${size#*x}
mkdir -p "$data/scripts"
for f in "$scripts"/*.txt; do
    awk -v sx="$w" -v sy="$h" '($2 == "down" || $2 == "move") && NF >= 4 { $3 = int($3 * sx / 540); $4 = int($4 * sy / 960) } { print }' \
        "$f" >"$data/scripts/$(basename "$f")"
done
scripts=$data/scripts

shot() {  # name, then the program's arguments
    name=$1
    shift
    "$quelvar" screenshot --size "$size" --out "$out/$name${SUFFIX:-}.png" "$@" 2>/dev/null | tail -n 1
}

# A player who has passed missions 1 to 3 (so 3 and 4 are open on the map), with 25 diamonds.
profile() {  # DATA-DIR [LIVES]
    "$quelvar" prefs set IsPassTutorial true --text --data-dir "$1" >/dev/null
    "$quelvar" prefs set ChallengeMissionData 3_3_3 --text --data-dir "$1" >/dev/null
    "$quelvar" prefs set PlayerDiamond 25 --data-dir "$1" >/dev/null
    "$quelvar" prefs set NowHP "${2:-5}" --data-dir "$1" >/dev/null
}

shot tutorial_wind --tutorial --script "$scripts/tutorial_wind.txt" --frames 640 --data-dir "$data/tutorial"
profile "$data/pause"
shot pause --script "$scripts/pause.txt" --frames 630 --data-dir "$data/pause"
profile "$data/supple"
shot supple_time --script "$scripts/supple_time.txt" --frames 3240 --data-dir "$data/supple"
profile "$data/nolive" 1
shot no_live --script "$scripts/no_live.txt" --frames 3640 --data-dir "$data/nolive"
profile "$data/shop"
shot currency_shop --script "$scripts/shop_reward.txt" --frames 260 --data-dir "$data/shop"
profile "$data/reward"
shot reward_coins --script "$scripts/shop_reward.txt" --frames 1440 --data-dir "$data/reward"
