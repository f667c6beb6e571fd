#!/usr/bin/env bash
# Checks the web build as a phone player meets it, in headless Chromium (scripts/web_check.py --list names the
# checks): its size, the glyphs of every shown string, how scripts/serve.py serves it, the start and frame
# times at 390x844, a level played by touch at 390x844, 412x915 and 844x390 with the phone turned mid-level,
# pause and resume, sound after the first tap and the sound switch kept across a reload, an offline reload, a
# slow line's loading bar, and the renderer's own test scene.
# Screenshots and measurements go to build/web/checks/.
# Usage: scripts/web-check.sh [folder] [web_check.py options, e.g. --only pause,offline]
#        (default folder: build/web/lassoland-web)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="$root/build/web/lassoland-web"
if [[ $# -gt 0 && "$1" != -* ]]; then
    folder="$1"
    shift
fi
# The system's Python: it has the font tools the glyph check reads the shipped font with.
exec /usr/bin/python3 "$root/scripts/web_check.py" "$folder" --artefacts "$root/build/web/checks" "$@"
