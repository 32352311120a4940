#!/usr/bin/env bash
# The quelvar command answers --version and --help as the game would, hands every other command
# line to the game unchanged (output and exit status), and says what is missing when the game
# program is not where it looks. Usage: launcher.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "launcher: $*" >&2; exit 1; }

# Each case: the same arguments to both programs give the same output and status.
cases=(
  "--version"
  "--help"
  "-h"
  "--version --bogus"
  "parse-stage StageID_1,StageType_1"
  "prefs"
)
for args in "${cases[@]}"; do
  # shellcheck disable=SC2086
  want=$("$build/quelvar-game" $args 2>&1) && wantrc=0 || wantrc=$?
  # shellcheck disable=SC2086
  got=$("$build/quelvar" $args 2>&1) && gotrc=0 || gotrc=$?
  [ "$got" = "$want" ] || fail "'quelvar $args' printed something else than the game: $got"
  [ "$gotrc" = "$wantrc" ] || fail "'quelvar $args' exited $gotrc, the game $wantrc"
done

# Alone, without the game beside it or installed under it: status 127, naming what it looked for.
cp "$build/quelvar" "$scratch/quelvar"
"$scratch/quelvar" --headless >"$scratch/out" 2>&1 && rc=0 || rc=$?
[ "$rc" = 127 ] || fail "a launcher without its game exited $rc"
grep -q "quelvar-game" "$scratch/out" || fail "a launcher without its game did not name it: $(cat "$scratch/out")"
"$scratch/quelvar" --version | grep -q '^quelvar ' || fail "--version needs the game"
echo "launcher: ok"
