#!/usr/bin/env bash
# Opens the web build in headless Chromium and checks that a person would see it work:
#   1. the game starts (it prints its first state change, "state: Start"), and a tap on the start panel's
#      button (bottom centre) starts the level ("state: Gameplay"); picture in build/web/shot.png
#   2. the renderer's own scene draws through WebGL 2 (?render-test); picture in build/web/render-test.png
# Usage: scripts/web-check.sh [folder]   (default: build/web/lassoland-web)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$root/build/web/lassoland-web}"
check=(/usr/bin/python3 "$root/scripts/web_check.py" "$folder")

"${check[@]}" --expect "state: Start" --tap 0.5,0.81 --then-expect "state: Gameplay" \
    --screenshot "$root/build/web/shot.png"
"${check[@]}" --query render-test --expect "render test:" --timeout 120 --screenshot "$root/build/web/render-test.png"
