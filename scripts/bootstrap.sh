#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lassoland need, when they are missing.
# Usage: scripts/bootstrap.sh [build|desktop|web|fuzz|all]...   (default: all)
#   build    compilers, CMake, libraries (OpenAL among them), GoogleTest, Google Benchmark, font, clang-format
#   desktop  what a window needs without a screen: Xvfb and Mesa's software GL
#   web      Emscripten, Chromium and the font tools (the web build and its browser check)
#   fuzz     clang 14 with libFuzzer and its sanitizer run time (tests/fuzz)
# Quiet and quick when everything is there; otherwise runs `apt-get update` once and installs what is missing.
set -euo pipefail

build_packages=(build-essential cmake pkg-config libglfw3-dev libgles-dev libegl-dev libglm-dev nlohmann-json3-dev
    libopenal-dev libstb-dev libtinygltf-dev googletest libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core clang-format)
desktop_packages=(xvfb xauth libgl1-mesa-dri libegl-mesa0)
web_packages=(emscripten chromium python3 python3-fonttools)
fuzz_packages=(clang-14 libfuzzer-14-dev libclang-rt-14-dev)

groups=("$@")
[[ ${#groups[@]} -eq 0 ]] && groups=(all)

wanted=()
for group in "${groups[@]}"; do
    case "$group" in
    build) wanted+=("${build_packages[@]}") ;;
    desktop) wanted+=("${desktop_packages[@]}") ;;
    web) wanted+=("${web_packages[@]}") ;;
    fuzz) wanted+=("${fuzz_packages[@]}") ;;
    all) wanted+=("${build_packages[@]}" "${desktop_packages[@]}" "${web_packages[@]}" "${fuzz_packages[@]}") ;;
    -h | --help)
        sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "bootstrap: unknown group '$group' (expected build, desktop, web, fuzz or all)" >&2
        exit 2
        ;;
    esac
done

# One dpkg-query for all: packages it does not know at all are reported on stderr and count as missing.
declare -A installed=()
while read -r name status; do
    [[ "$status" == installed ]] && installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for package in "${wanted[@]}"; do
    if [[ -z "${installed[$package]-}" && " ${missing[*]-} " != *" $package "* ]]; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ "$(id -u)" -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "bootstrap: these packages are missing and installing them needs root (no sudo found):" >&2
    echo "  ${missing[*]}" >&2
    exit 1
fi

echo "bootstrap: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "${as_root[@]}" apt-get update -q >"$log" 2>&1; then
    cat "$log" >&2
    echo "bootstrap: apt-get update failed" >&2
    exit 1
fi
if ! "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "bootstrap: apt-get install failed" >&2
    exit 1
fi
echo "bootstrap: done"
