#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on, in the sanitizer script's build-asan/, or
# QUILLO_ASAN_BUILD_DIR) and runs each of them on its kept seeds and crash
# inputs, with leak detection on, until it has made QUILLO_FUZZ_RUNS
# executions (default 10 million) or run QUILLO_FUZZ_SECONDS (default 3600),
# whichever comes first, at most QUILLO_FUZZ_PARALLEL (default 3) at a time.
#
#     bash scripts/run-fuzzers.sh                    # every target
#     bash scripts/run-fuzzers.sh host_state         # some of them
#     QUILLO_FUZZ_SECONDS=60 bash scripts/run-fuzzers.sh
#
# The corpus a run grows stays in build-asan/corpus/<target>; an input that
# fails lands in build-asan/artifacts/<target>/. Keep a failing input,
# minimised (the target's -minimize_crash=1 mode), in tests/fuzz/crashes/<target>/
# with the mend, so the replay test of the normal suite runs it from then on.
# The last lines of build-asan/logs/<target>.log give the executions and the
# coverage.
#
# With QUILLO_FUZZ_COVERAGE=1 it measures what the targets reach instead: the
# targets are built without the sanitizers, whose checks add edges of their
# own to every function, with line tables, without which libFuzzer names no
# function, and without inlining, so that a small function's edges are
# counted as its own and not as its caller's (build-cov/, or
# QUILLO_COVERAGE_BUILD_DIR); a run goes on past
# a failing input, and at its end the grown corpus and the crash inputs are
# run once with -print_coverage=1. build-cov/logs/<target>.coverage then
# gives each function's edges covered of its edges, and the source line of
# every edge missed (UNCOVERED_PC).
#
#     QUILLO_FUZZ_COVERAGE=1 QUILLO_FUZZ_SECONDS=600 bash scripts/run-fuzzers.sh bank_receive
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh clang libclang-rt-14-dev

targets=(synth_midi_input sysex_dialogue bank_receive program_files settings_files host_state)

if [ $# -gt 0 ]; then
    targets=("$@")
fi

runs="${QUILLO_FUZZ_RUNS:-10000000}"
seconds="${QUILLO_FUZZ_SECONDS:-3600}"
parallel="${QUILLO_FUZZ_PARALLEL:-3}"
coverage="${QUILLO_FUZZ_COVERAGE:-0}"

if [ "$coverage" = 1 ]; then
    dir="${QUILLO_COVERAGE_BUILD_DIR:-build-cov}"
    sanitize=""
    coverage_flags="-gline-tables-only -fno-inline"
    run_options=(-fork=1 -ignore_crashes=1)
else
    dir="${QUILLO_ASAN_BUILD_DIR:-build-asan}"
    sanitize="address,undefined"
    coverage_flags=""
    run_options=()
fi

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DQUILLO_SANITIZE="$sanitize" \
    -DCMAKE_C_FLAGS="$coverage_flags" \
    -DCMAKE_CXX_FLAGS="$coverage_flags" \
    -DQUILLO_BUILD_FUZZERS=ON \
    -DQUILLO_BUILD_BENCHMARKS=OFF
cmake --build "$dir" -j "${QUILLO_SANITIZER_JOBS:-4}" --target "${targets[@]/#/quillo_fuzz_}"

mkdir -p "$dir/logs"
supp="$(pwd)/scripts/sanitizers"

run_one() {
    local target="$1"
    local corpus="$dir/corpus/$target" artifacts="$dir/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true

    local inputs=("$corpus")
    if [ -d "tests/fuzz/crashes/$target" ]; then
        inputs+=("tests/fuzz/crashes/$target")
    fi

    # Leaks stop a run like any other report: the framework and the target
    # live to the end of the process, referenced, so whatever leaks is an
    # input's.
    local rc=0 program="$dir/tests/fuzz/targets/quillo_fuzz_$target"
    ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$program" "${run_options[@]}" \
        -runs="$runs" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "${inputs[@]}" \
        > "$dir/logs/$target.log" 2>&1 || rc=$?
    echo "$rc" > "$dir/logs/$target.rc"

    if [ "$coverage" = 1 ]; then
        "$program" -runs=0 -print_coverage=1 "${inputs[@]}" > "$dir/logs/$target.coverage" 2>&1 || true
    fi
}

for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done

    echo "fuzzing $target"
    run_one "$target" &
done

wait

status=0

for target in "${targets[@]}"; do
    echo "== $target (exit $(cat "$dir/logs/$target.rc"))"
    grep -E "^(#[0-9]+ +DONE|Done [0-9]+ runs|stat::number_of_executed_units|SUMMARY|==[0-9]+==ERROR|fuzz check failed)" "$dir/logs/$target.log" || true

    if [ "$(cat "$dir/logs/$target.rc")" != 0 ]; then
        status=1
    fi
done

exit "$status"
