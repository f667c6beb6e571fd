#!/usr/bin/env bash
# Sets up, checks the formatting, builds and runs all tests: the unit and scenario tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the allocation tests in an optimised build, each fuzz
# target for 20 seconds, then the web build in headless Chromium.
# Usage: scripts/test.sh [--preset NAME] [--no-web] [--no-fuzz] [--jobs N]
#   --preset NAME  native configuration to build and test (default: asan; also debug or release)
#   --no-web       skip the web build and its browser check
#   --no-fuzz      skip the fuzz build and its short runs
#   --jobs N       parallel build and test jobs (default: the number of cores)
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

preset=asan
web=1
fuzz=1
jobs="$(nproc 2>/dev/null || echo 2)"
while [[ $# -gt 0 ]]; do
    case "$1" in
    --preset)
        preset="${2:?--preset needs a name}"
        shift 2
        ;;
    --no-web)
        web=0
        shift
        ;;
    --no-fuzz)
        fuzz=0
        shift
        ;;
    --jobs)
        jobs="${2:?--jobs needs a number}"
        shift 2
        ;;
    -h | --help)
        sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "test.sh: unknown option '$1' (see --help)" >&2
        exit 2
        ;;
    esac
done

ctest_log="$(mktemp)"
trap 'rm -f "$ctest_log"' EXIT

step() { printf '\n==> %s\n' "$*"; }
seconds() { date +%s; }
failures=()

groups=(build desktop)
[[ $fuzz -eq 1 ]] && groups+=(fuzz)
[[ $web -eq 1 ]] && groups+=(web)
step "Packages (${groups[*]})"
bash scripts/bootstrap.sh "${groups[@]}" || {
    echo "test.sh: installing the packages failed" >&2
    exit 1
}

# Tests that open a window get a virtual screen when there is no real one.
display_wrapper=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
    display_wrapper=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

# Every C++ file of the tree as clang-format (the repository's .clang-format) would write it.
format_check() {
    step "Format check (clang-format)"
    command -v clang-format >/dev/null || {
        echo "test.sh: clang-format is not installed" >&2
        return 1
    }
    local unformatted
    unformatted=$(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' |
        xargs clang-format --dry-run 2>&1 | grep 'warning: code should be clang-formatted' |
        cut -d: -f1 | sort -u)
    if [[ -n "$unformatted" ]]; then
        echo "test.sh: not formatted (run clang-format -i on them):" >&2
        echo "$unformatted" >&2
        return 1
    fi
    echo "all formatted"
}

native() {
    local t0
    t0=$(seconds)
    step "Configure ($preset)"
    cmake --preset "$preset" >/dev/null || return 1
    step "Build ($preset, $jobs jobs)"
    cmake --build --preset "$preset" -j "$jobs" || return 1
    echo "build took $(($(seconds) - t0)) s"
    step "Tests ($preset)"
    t0=$(seconds)
    # A hung test fails after 10 minutes; a build that finds no tests fails too.
    local rc=0
    "${display_wrapper[@]}" ctest --preset "$preset" -j "$jobs" --timeout 600 --no-tests=error 2>&1 |
        tee "$ctest_log" || rc=1
    echo "tests took $(($(seconds) - t0)) s"
    return $rc
}

# The tests that count heap allocations skip under the sanitizers (their allocator stays in place), so an
# optimised build of just their small program runs them.
allocation_tests() {
    local t0
    t0=$(seconds)
    step "Build (release, the allocation tests only)"
    cmake --preset release >/dev/null || return 1
    cmake --build --preset release -j "$jobs" --target test_allocation || return 1
    echo "build took $(($(seconds) - t0)) s"
    step "Allocation tests (release)"
    ctest --preset release -j "$jobs" -L allocation --no-tests=error || return 1
}

fuzz_runs() {
    local t0
    t0=$(seconds)
    local programs=(fuzz_content fuzz_gltf fuzz_input_script fuzz_settings fuzz_outline)
    step "Build (fuzz targets, $jobs jobs)"
    cmake --preset fuzz >/dev/null || return 1
    cmake --build --preset fuzz -j "$jobs" --target "${programs[@]}" >/dev/null || {
        cmake --build --preset fuzz -j 1 --target "${programs[@]}" 2>&1 | grep -E 'error|Error' | head -20
        return 1
    }
    echo "fuzz build took $(($(seconds) - t0)) s"
    # One core per target: on few cores the targets take turns, each still running its 20 s.
    step "Fuzz (every target for 20 s, $jobs at a time)"
    bash scripts/fuzz.sh --no-build --seconds 20 --parallel "$jobs" || return 1
}

web_build() {
    local t0
    t0=$(seconds)
    step "Configure (web)"
    cmake --preset web >/dev/null || return 1
    step "Build (web, $jobs jobs)"
    cmake --build --preset web -j "$jobs" || return 1
    echo "web build took $(($(seconds) - t0)) s"
    step "Web check (headless Chromium)"
    # The build machine may have two busy cores: the time budgets get three times their quiet-machine value here;
    # scripts/web-check.sh on its own holds them exactly. The figures are in build/web/checks/measurements.json.
    bash scripts/web-check.sh --time-slack 3 || return 1
}

format_check || failures+=("format check")
native || failures+=("native tests ($preset)")
if [[ $preset == asan ]]; then
    allocation_tests || failures+=("allocation tests (release)")
fi
if [[ $fuzz -eq 1 ]]; then
    fuzz_runs || failures+=("fuzzing")
fi
if [[ $web -eq 1 ]]; then
    web_build || failures+=("web build and check")
fi

echo
status=0
if [[ ${#failures[@]} -gt 0 ]]; then
    printf 'test.sh: FAILED: %s\n' "$(IFS=';'; echo "${failures[*]}" | sed 's/;/; /g')"
    status=1
else
    echo "test.sh: all passed"
fi
# The test count goes last, where CI reads it.
grep -E '^[0-9]+% tests passed|^Total Test time' "$ctest_log" || true
exit $status
