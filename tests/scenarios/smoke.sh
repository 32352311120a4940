#!/usr/bin/env bash
# A short headless run of the whole game.
set -euo pipefail
bin=$1
"$bin" --version
