#!/usr/bin/env bash
# Writes content/models/*.glb and the loader tests' tests/fixtures/models/Tiny.glb. Byte-identical
# on every run; commit the results.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/tools/models/install.sh"
run() { blender -b --factory-startup --python "$here/tools/models/make_models.py" -- "$@" 2>&1 | grep -E '^wrote|Error' || true; }
run "$here/content/models"
run "$here/tests/fixtures/models" --fixture
