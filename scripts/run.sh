#!/usr/bin/env bash
# `make run`: the window when there is a display, else the headless game, saying which.
set -euo pipefail
bin=$1
headless() {
  echo "make run: $1; playing the built-in autoplay headless instead"
  exec "$bin" --autoplay --missions 1-5
}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  status=0
  "$bin" || status=$?
  # 3: the display is there but no window or OpenGL 3.3 context could be had.
  [ "$status" -eq 3 ] && headless "no game window could be opened on this display"
  exit "$status"
fi
headless "no display found"
