#!/bin/sh
# Screenshots of the tutorial's wind explanation, the pause panel, the supplement popup and the
# out-of-lives popup into docs/screenshots/, each from a fresh profile in a scratch data folder.
# Usage: tools/ui/popup_screenshots.sh [path/to/quelvar]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
quelvar=${1:-$root/build/quelvar}
out=$root/docs/screenshots
scripts=$here/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"

shot() {  # name, then the program's arguments
    name=$1
    shift
    "$quelvar" screenshot --size 540x960 --out "$out/$name.png" "$@" 2>/dev/null | tail -n 1
}

shot tutorial_wind --tutorial --script "$scripts/tutorial_wind.txt" --frames 640 --data-dir "$data/tutorial"
shot pause --stage 4 --script "$scripts/pause.txt" --frames 330 --data-dir "$data/pause"
# 25 diamonds, so the buy button is not greyed out; the timed stage 3 runs out of time.
"$quelvar" prefs set PlayerDiamond 25 --data-dir "$data/supple" >/dev/null
shot supple_time --stage 3 --frames 2960 --data-dir "$data/supple"
"$quelvar" prefs set NowHP 0 --data-dir "$data/nolive" >/dev/null
shot no_live --stage 3 --script "$scripts/no_live.txt" --frames 3240 --data-dir "$data/nolive"
