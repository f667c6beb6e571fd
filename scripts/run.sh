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
    cat >&2 <<EOF

run.sh: this machine has no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the game cannot open a window.
The game is built; run it without a screen instead:
  build/release/lassoland --headless --frames 600 --report r.json
or in a virtual screen, with a screenshot after 300 frames:
  xvfb-run -a -s "-screen 0 1280x1024x24" build/release/lassoland --frames 300 --screenshot shot.png
EOF
    exit 1
fi
exec "$game" "$@"
