#!/usr/bin/env bash
# Builds the Debian package into a scratch folder, checks its name and dependencies, unpacks it
# into a scratch root (dpkg -x) and runs the game from there. Usage: package.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install_package: $*" >&2; exit 1; }

version=$("$build/quelvar" --version | awk '{print $2}')
cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.txt" 2>&1 ||
  { cat "$scratch/cpack.txt" >&2; fail "cpack failed"; }
deb=$scratch/pkg/quelvar_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$scratch/pkg")"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libsdl2-mixer libbullet libsqlite3 libfreetype fonts-wqy-microhei; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg -x "$deb" "$scratch/root"
cd "$scratch"
env -u QUELVAR_CONTENT "$scratch/root/usr/bin/quelvar" --version | grep -qx "quelvar $version" || fail "--version failed"
env -u QUELVAR_CONTENT "$scratch/root/usr/bin/quelvar" check-content >"$scratch/check.txt" 2>&1 ||
  { cat "$scratch/check.txt" >&2; fail "check-content failed on the unpacked package"; }
echo "install_package: ok ($(basename "$deb"), $(du -k "$deb" | cut -f1) KB)"
