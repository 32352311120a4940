#!/usr/bin/env bash
# A short headless run of the whole game: two runs with the same seed and script write the same dump,
# and a bad command line or script is refused with status 2.
set -euo pipefail
bin=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
script="$src/tests/scenarios/smoke.script"
for run in 1 2; do
  "$bin" --headless --frames 240 --seed 42 --script "$script" --content "$src/content" --data-dir "$tmp/data$run" --dump "$tmp/dump$run.json" >/dev/null
done
cmp "$tmp/dump1.json" "$tmp/dump2.json" || { echo "smoke: the two runs differ"; diff "$tmp/dump1.json" "$tmp/dump2.json" | head -20; exit 1; }
set +e
"$bin" --headless --frames >/dev/null 2>&1; [ $? -eq 2 ] || { echo "smoke: a missing value should exit 2"; exit 1; }
printf '5 hop\n' > "$tmp/bad.script"
"$bin" --headless --script "$tmp/bad.script" --content "$src/content" >/dev/null 2>"$tmp/err"; rc=$?
[ $rc -eq 2 ] && grep -q 'line 1' "$tmp/err" || { echo "smoke: a bad script should exit 2 naming the line"; exit 1; }
printf '5 down 10 10\n6 move nan 10\n' > "$tmp/nan.script"
"$bin" --headless --script "$tmp/nan.script" >/dev/null 2>"$tmp/err"; rc=$?
[ $rc -eq 2 ] && grep -q 'line 2' "$tmp/err" || { echo "smoke: a non-finite pointer coordinate should exit 2 naming the line"; exit 1; }
echo "smoke: ok"
