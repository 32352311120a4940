#!/usr/bin/env bash
# `make run`: the window when there is a display, else the headless game, saying which.
set -euo pipefail
bin=$1
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
echo "make run: no display found; playing the built-in autoplay headless instead"
exec "$bin" --autoplay --missions 1-5
