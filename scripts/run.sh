#!/usr/bin/env bash
# Sets up, builds the release configuration and starts the game in a window.
# Usage: scripts/run.sh [game options...]   (for example: scripts/run.sh --level 2; see build/release/lassoland --help)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

headless=0
for arg in "$@"; do
    [[ "$arg" == --headless ]] && headless=1
done

groups=(build)
[[ $headless -eq 0 ]] && groups+=(desktop)
bash scripts/bootstrap.sh "${groups[@]}"

jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset release >/dev/null
cmake --build --preset release --target lassoland -j "$jobs"

game="$root/build/release/lassoland"
if [[ $headless -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    # Building is what this machine can do; the game is ready, so this is no failure.
    cat <<EOF

run.sh: the game is built, but this machine has no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so it
cannot open a window. Ways to watch a game without one:
  a bot plays a level headless and writes what happened (states, shares, cuts) to r.json:
    build/release/lassoland --headless --autoplay --seed 7 --report r.json
  or the window in a virtual screen (package xvfb), with a picture of frame 600:
    xvfb-run -a -s "-screen 0 1280x1024x24" build/release/lassoland --autoplay --frames 600 --screenshot shot.png
EOF
    exit 0
fi
exec "$game" "$@"
