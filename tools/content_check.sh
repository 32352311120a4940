#!/usr/bin/env bash
# make content-check: runs every content generator the README's table lists, in its order, in a
# scratch copy of the tree, and fails on any file they write that differs from the checkout's
# content (changed or new), on a generator the table does not list, and on a listed one that is gone.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
listed=$(grep -oE '^\| `tools/[^`]+`' README.md | sed 's/^| `//; s/`$//')
found=$(find tools -type f \( -name 'make_*.py' -o -name 'gen_*.sh' \) | sort)
fail=0
for g in $found; do
  grep -qxF "$g" <<<"$listed" || { echo "content-check: $g is not listed in the README's generator table"; fail=1; }
done
for g in $listed; do
  [ -f "$g" ] || { echo "content-check: $g is listed in the README but does not exist"; fail=1; }
done
[ $fail -eq 0 ] || exit 1

# Debian's Pillow (python3-pil) lives with the system's python3, which a developer's own python may hide.
py=python3
"$py" -c 'import PIL' 2>/dev/null || py=/usr/bin/python3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git ls-files -z | xargs -0 cp --parents -t "$scratch"
touch "$scratch/.stamp"
sleep 1  # files written after this are newer than the stamp, even on coarse clocks
for g in $listed; do
  start=$(date +%s.%N)
  log="$scratch/.log"
  case "$g" in
    # Blender is a content tool few machines have; its models are checked when asked for.
    tools/models/make_models.py)
      if [ "${CHECK_MODELS:-0}" != 1 ]; then echo "content-check: $g skipped (CHECK_MODELS=1 runs it)"; continue; fi
      (cd "$scratch" && bash tools/models/make_models.sh) >"$log" 2>&1 ;;
    *.py) (cd "$scratch" && "$py" "$g") >"$log" 2>&1 ;;
    *.sh) (cd "$scratch" && bash "$g") >"$log" 2>&1 ;;
  esac || { echo "content-check: $g failed:"; tail -20 "$log"; exit 1; }
  printf 'content-check: %-32s %5.1f s\n' "$g" "$(echo "$(date +%s.%N) - $start" | bc)"
done

# Every file a generator wrote (newer than the stamp) must match the checkout byte for byte.
differ=0
while IFS= read -r -d '' f; do
  rel=${f#"$scratch"/}
  if [ ! -f "$rel" ]; then
    echo "content-check: $rel is generated but not committed"; differ=1
  elif ! cmp -s "$f" "$rel"; then
    echo "content-check: $rel differs from what its generator writes"; differ=1
  fi
done < <(find "$scratch/content" -type f -newer "$scratch/.stamp" -print0 | sort -z)
[ $differ -eq 0 ] || { echo "content-check: FAILED (regenerate with the generator above and commit)"; exit 1; }
echo "content-check: all content matches its generators"
