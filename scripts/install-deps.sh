#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the asset tools need.
# Idempotent and quiet when everything is present; runs apt-get update only when it must install.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config make mold
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libbullet-dev libsqlite3-dev
  nlohmann-json3-dev libstb-dev libtinygltf-dev libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev python3
  libgl1-mesa-dri libegl-mesa0 xvfb
  sox libsox-fmt-all espeak-ng python3-pil
  desktop-file-utils appstream dpkg-dev man-db
)
# Needs of single targets, installed only when asked: `install-deps.sh content` (make
# content-check: the content generators), `install-deps.sh lint` (make lint).
case "${1:-}" in
  content) packages+=(python3 sox libsox-fmt-all espeak-ng bc) ;;
  lint) packages+=(clang-tidy) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
