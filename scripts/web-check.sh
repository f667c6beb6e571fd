#!/usr/bin/env bash
# Opens the web build in headless Chromium and checks that the game starts; saves build/web/shot.png.
# Usage: scripts/web-check.sh [folder] [web_check.py options...]   (default folder: build/web/lassoland-web)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$root/build/web/lassoland-web}"
[[ $# -gt 0 ]] && shift
exec /usr/bin/python3 "$root/scripts/web_check.py" "$folder" --screenshot "$root/build/web/shot.png" "$@"
