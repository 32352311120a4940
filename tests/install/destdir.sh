#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR under /usr, validates what a desktop reads (menu
# entry, metainfo, icons, man page), runs the installed game from an unrelated folder, and
# uninstalls again. Usage: destdir.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
fail() { echo "install_destdir: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
for f in bin/quelvar libexec/quelvar/quelvar-game share/quelvar/tunables.json share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/man/man6/quelvar.6 share/icons/hicolor/scalable/apps/quelvar.svg; do
  [ -f "$root/usr/$f" ] || fail "missing /usr/$f"
done
for s in 48 64 128 256 512; do
  png=$root/usr/share/icons/hicolor/${s}x${s}/apps/quelvar.png
  [ -f "$png" ] || fail "missing icon $png"
  # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
  got=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$got" = "${s}x${s}" ] || fail "icon for ${s}x${s} is $got"
done

desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app.metainfo.xml" >"$scratch/as.txt" 2>&1 ||
  { cat "$scratch/as.txt" >&2; fail "metainfo does not validate"; }
man -l "$root/usr/share/man/man6/quelvar.6" >/dev/null 2>"$scratch/man.txt" || true
[ ! -s "$scratch/man.txt" ] || { cat "$scratch/man.txt" >&2; fail "man page has warnings"; }

# From a folder with an empty ./content, the game must still find its installed content.
mkdir -p "$scratch/elsewhere/content"
cd "$scratch/elsewhere"
env -u QUELVAR_CONTENT "$root/usr/bin/quelvar" --version | grep -q '^quelvar ' || fail "--version failed"
env -u QUELVAR_CONTENT "$root/usr/bin/quelvar" check-content >"$scratch/check.txt" 2>&1 ||
  { cat "$scratch/check.txt" >&2; fail "check-content failed on the installed content"; }

cd "$build"
[ -f install_manifest.txt ] || fail "no install manifest in $build"
DESTDIR=$root cmake -P "$src/dist/uninstall.cmake" >/dev/null
left=$(find "$root" -type f | head -5)
[ -z "$left" ] || fail "uninstall left files: $left"
[ ! -d "$root/usr/libexec/quelvar" ] || fail "uninstall left the game's folder /usr/libexec/quelvar"
echo "install_destdir: ok"
