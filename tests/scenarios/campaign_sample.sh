#!/usr/bin/env bash
# The built-in player on ten missions spread over the campaign, each in a process of its own:
# every one passes at the first try (or within $2 tries) with at least one star. Then a short range
# in two and in three processes prints one table in mission order, the same both times.
set -euo pipefail
bin=$1
tries=${2:-1}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sample=(12 45 78 111 144 177 210 243 276 300)
for m in "${sample[@]}"; do
  "$bin" --autoplay --missions "$m-$m" --skill 0.8 --seed 1 </dev/null >"$tmp/$m" 2>&1 &
done
wait
bad=0
for m in "${sample[@]}"; do
  line=$(grep "^mission *$m " "$tmp/$m" | head -1 || true)
  passed=$(grep "^mission *$m .*stars [123] .*tries [1-$tries]$" "$tmp/$m" | head -1 || true)
  if [ -z "$passed" ]; then
    echo "campaign: mission $m not passed within $tries tries: ${line:-no result}"; tail -3 "$tmp/$m"; bad=1
  fi
done
"$bin" --autoplay --missions 21-24 --skill 0.8 --seed 1 --jobs 2 </dev/null >"$tmp/jobs" 2>&1 || { cat "$tmp/jobs"; exit 1; }
order=$(grep '^mission' "$tmp/jobs" | awk '{print $2}' | uniq | tr '\n' ' ')
[ "$order" = "21 22 23 24 " ] || { echo "campaign: --jobs 2 table out of order: $order"; cat "$tmp/jobs"; bad=1; }
grep -q "^autoplay: [0-9]* of 4 missions passed" "$tmp/jobs" || { echo "campaign: --jobs 2 summary missing"; cat "$tmp/jobs"; bad=1; }
grep -q "2 processes" "$tmp/jobs" || { echo "campaign: --jobs 2 did not say its processes"; bad=1; }
# A mission's row is the same however many processes share the range, and the same as when it is
# played alone.
"$bin" --autoplay --missions 21-24 --skill 0.8 --seed 1 --jobs 3 </dev/null >"$tmp/jobs3" 2>&1 || { cat "$tmp/jobs3"; exit 1; }
"$bin" --autoplay --missions 23 --skill 0.8 --seed 1 </dev/null >"$tmp/alone" 2>&1 || { cat "$tmp/alone"; exit 1; }
diff <(grep '^mission' "$tmp/jobs") <(grep '^mission' "$tmp/jobs3") >/dev/null ||
  { echo "campaign: the table changed with the number of processes"; diff <(grep '^mission' "$tmp/jobs") <(grep '^mission' "$tmp/jobs3"); bad=1; }
diff <(grep '^mission 23 ' "$tmp/jobs") <(grep '^mission 23 ' "$tmp/alone") >/dev/null ||
  { echo "campaign: mission 23 in --jobs differs from mission 23 alone"; grep '^mission 23 ' "$tmp/jobs" "$tmp/alone"; bad=1; }
# A mission the game refuses to start (its map is missing) is reported STUCK and the run goes on.
src=$(cd "$(dirname "$0")/../.." && pwd)
cp -r "$src/content" "$tmp/content"
sed -i 's/StageMap_1,/StageMap_9,/' "$tmp/content/stages/2.txt"
"$bin" --autoplay --missions 1-3 --skill 0.8 --seed 1 --content "$tmp/content" --data-dir "$tmp/broken" </dev/null >"$tmp/broken.out" 2>&1 || true
grep -q "^mission  2 .*STUCK" "$tmp/broken.out" && grep -q "^mission  3 " "$tmp/broken.out" ||
  { echo "campaign: a mission that cannot start should be STUCK and the run go on"; cat "$tmp/broken.out"; bad=1; }
[ $bad -eq 0 ] && echo "campaign: ok"
exit $bad
