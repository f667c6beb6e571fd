#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang 14, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs them, one core each, all at once or a few at a time. Fails when any target finds a crash, a hang or
# runaway memory.
# Usage: scripts/fuzz.sh [--minutes N | --seconds N] [--parallel N] [--keep-going] [--programs DIR] [--no-build]
#                        [TARGET...]
#   TARGET          content, gltf, input_script, settings, outline (default: all five)
#   --minutes N     how long each target runs (default: 10 minutes)
#   --seconds N     the same in seconds
#   --parallel N    run at most N targets at once, one core each (default: all of them)
#   --keep-going    record every finding and go on (a worker process per target) instead of stopping
#   --programs DIR  run the fuzz_TARGET programs in DIR (a copy, while the build changes)
#   --work DIR      keep corpus, findings and logs under DIR instead of build/fuzz
#   --no-build      use the programs already built
# The corpus grows in WORK/corpus/TARGET (seeded from tests/fuzz/corpus/TARGET); inputs that fail are
# written to WORK/findings/TARGET/ and each target's log to WORK/logs/TARGET.log (WORK: build/fuzz). Rerun
# one finding with: build/fuzz/fuzzers/fuzz_TARGET FILE
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

all=(content gltf input_script settings outline)
seconds=600
build=1
keep_going=0
parallel=0
programs=build/fuzz/fuzzers
out=build/fuzz
targets=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --minutes)
        seconds=$((${2:?--minutes needs a number} * 60))
        shift 2
        ;;
    --seconds)
        seconds="${2:?--seconds needs a number}"
        shift 2
        ;;
    --parallel)
        parallel="${2:?--parallel needs a number}"
        shift 2
        ;;
    --no-build)
        build=0
        shift
        ;;
    --keep-going)
        keep_going=1
        shift
        ;;
    --work)
        out="${2:?--work needs a folder}"
        shift 2
        ;;
    --programs)
        programs="${2:?--programs needs a folder}"
        build=0
        shift 2
        ;;
    -h | --help)
        sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "fuzz.sh: unknown option '$1' (see --help)" >&2
        exit 2
        ;;
    *)
        if [[ " ${all[*]} " != *" $1 "* ]]; then
            echo "fuzz.sh: unknown target '$1' (one of: ${all[*]})" >&2
            exit 2
        fi
        targets+=("$1")
        shift
        ;;
    esac
done
[[ ${#targets[@]} -eq 0 ]] && targets=("${all[@]}")
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -lt 1 ]]; then
    echo "fuzz.sh: the time must be a whole number above 0" >&2
    exit 2
fi
if ! [[ "$parallel" =~ ^[0-9]+$ ]]; then
    echo "fuzz.sh: --parallel needs a whole number" >&2
    exit 2
fi
[[ $parallel -lt 1 ]] && parallel=${#targets[@]}

if [[ $build -eq 1 ]]; then
    cmake --preset fuzz >/dev/null || exit 1
    cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${all[@]/#/fuzz_}" >/dev/null || {
        echo "fuzz.sh: the fuzz build failed (cmake --build --preset fuzz shows why)" >&2
        exit 1
    }
fi

# Inputs larger than this are cut: big enough for a whole template or a small model.
declare -A max_len=([content]=32768 [gltf]=65536 [input_script]=4096 [settings]=1024 [outline]=2401)
declare -A pids=()
start() {
    local t=$1 program mode
    mkdir -p "$out/corpus/$t" "$out/findings/$t" "$out/logs"
    program="$programs/fuzz_$t"
    if [[ ! -x "$program" ]]; then
        echo "fuzz.sh: $program is missing (build with the fuzz preset)" >&2
        exit 1
    fi
    touch "$out/logs/$t.start" # findings newer than this are this run's
    mode=()
    [[ $keep_going -eq 1 ]] && mode=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
    # One core each; a single input may take 30 s before it counts as a hang.
    ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" UBSAN_OPTIONS="print_stacktrace=1" \
        "$program" "${mode[@]}" "$out/corpus/$t" "tests/fuzz/corpus/$t" -dict="tests/fuzz/$t.dict" \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len="${max_len[$t]}" \
        -artifact_prefix="$out/findings/$t/" -print_final_stats=1 >"$out/logs/$t.log" 2>&1 &
    pids[$t]=$!
}

report() {
    local t=$1 rc runs speed findings result log
    wait "${pids[$t]}"
    rc=$?
    log="$out/logs/$t.log"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    # Worker mode reports progress lines only: "#RUNS: cov: … exec/s: N … crash: C …".
    [[ -z "$runs" ]] && runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    [[ -z "$speed" ]] && speed=$(grep -oE 'exec/s:? [0-9]+' "$log" | tail -1 | grep -o '[0-9]*$')
    findings=$(find "$out/findings/$t" -type f -newer "$out/logs/$t.start" | wc -l)
    if [[ $keep_going -eq 1 && $findings -gt 0 ]]; then
        result="FOUND: $findings new inputs in $out/findings/$t/"
        failed+=("$t")
    elif [[ $rc -eq 0 ]]; then
        result=clean
    else
        result="FOUND (exit $rc): $(grep -m1 -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|fuzz check failed|Test unit written' "$log" | cut -c1-160)"
        failed+=("$t")
    fi
    printf '%-14s %12s %10s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "$result"
}

failed=()
printf '%-14s %12s %10s  %s\n' target executions exec/s result
# Batches of --parallel targets, each batch running its full time.
for ((i = 0; i < ${#targets[@]}; i += parallel)); do
    batch=("${targets[@]:i:parallel}")
    for t in "${batch[@]}"; do start "$t"; done
    for t in "${batch[@]}"; do report "$t"; done
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz.sh: findings in: ${failed[*]} (logs in $out/logs/, inputs in $out/findings/)" >&2
    exit 1
fi
exit 0
