#!/usr/bin/env bash
# Regenerate every run-time asset of blobmaze: levels/, gfx/, sounds/, the
# preview sheet docs/assets.png and the desktop icons in dist/icons/.  Run
# from anywhere; pass --test to also run the asset checks afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's own python3, with the Pillow that deps.sh installs for it,
# before any other python3 that the PATH finds first.
PATH=/usr/bin:/bin:$PATH

python3 tools/mklevels.py
python3 tools/mklevels.py --check levels/level1 levels/level2 \
    levels/level3 levels/level4
python3 tools/mkgfx.py
python3 tools/mkicons.py
python3 tools/mksounds.py

if [[ "${1:-}" == "--test" ]]; then
    python3 tools/test_assets.py
fi
