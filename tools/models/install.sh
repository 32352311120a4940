#!/usr/bin/env bash
# Installs what tools/models/make_models.py needs: Blender (run headless) and numpy, which its
# glTF exporter imports but Debian only recommends. A content tool: the build and the tests never
# need it, since the .glb files it writes are committed.
set -euo pipefail
packages=(blender python3-numpy)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
