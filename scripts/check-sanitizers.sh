#!/usr/bin/env bash
# Builds the tests with clang under the sanitizers and runs them; fails on any
# report. Two build trees beside build/:
#
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite
#               (the same tree builds the fuzz targets, scripts/run-fuzzers.sh)
#   build-tsan  ThreadSanitizer: the engine, editor and host tests
#
# Reports inside the framework or the system libraries are suppressed by the
# files in scripts/sanitizers/, each entry with the reason it is not ours;
# nothing of our own code is ever suppressed.
#
#     bash scripts/check-sanitizers.sh            # both
#     bash scripts/check-sanitizers.sh asan       # one of them
#
# QUILLO_SANITIZER_JOBS (default 4) sets the build's and the tests' parallelism;
# QUILLO_ASAN_BUILD_DIR and QUILLO_TSAN_BUILD_DIR other folders for the trees.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

bash scripts/install-deps.sh clang libclang-rt-14-dev

jobs="${QUILLO_SANITIZER_JOBS:-4}"

if [ $# -eq 0 ]; then
    set -- asan tsan
fi

asan_dir="${QUILLO_ASAN_BUILD_DIR:-build-asan}"
tsan_dir="${QUILLO_TSAN_BUILD_DIR:-build-tsan}"

configure_and_build() {
    local dir="$1" sanitize="$2" fuzzers="$3" test_dirs="$4"
    shift 4
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DQUILLO_SANITIZE="$sanitize" \
        -DQUILLO_BUILD_FUZZERS="$fuzzers" \
        -DBUILD_TESTING=ON \
        -DQUILLO_TEST_DIRS="$test_dirs" \
        -DQUILLO_BUILD_BENCHMARKS=OFF
    cmake --build "$dir" -j "$jobs" --target "$@"
}

run_tests() {
    local dir="$1"
    shift
    bash scripts/with-display.sh ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 "$@"
}

# The paths of system libraries by their sonames, joined by ":".
system_libraries() {
    local found=()
    for name in "$@"; do
        found+=("$(/sbin/ldconfig -p | awk -v name="$name" '$1 == name { print $NF; exit }')")
    done
    (IFS=:; echo "${found[*]}")
}

supp="$root/scripts/sanitizers"
status=0

for tree in "$@"; do
    case "$tree" in
        asan)
            configure_and_build "$asan_dir" address,undefined ON "support;data;engine;controls;editor;fuzz" \
                quillo_tests_instrument quillo_tests_control quillo_host_tests
            # The framework opens the X library itself and closes it at
            # shutdown, and a plug-in module takes ALSA with it when the host
            # tests unload it; whatever those libraries keep for the life of
            # the process then lies in unmapped memory and is reported as a
            # leak with no stack to tell whose. Loaded from the start, they
            # stay, their memory stays reachable, and a leak of ours still
            # shows (with its stack where the code is still loaded).
            LD_PRELOAD="$(system_libraries libX11.so.6 libasound.so.2)" \
            ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1:check_initialization_order=1" \
            LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
            UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp" \
                run_tests "$asan_dir" || status=1
            ;;
        tsan)
            configure_and_build "$tsan_dir" thread OFF "support;engine;editor" \
                quillo_tests_instrument quillo_tests_control quillo_host_tests
            # A report makes the test's process exit with 66, so ctest fails it.
            TSAN_OPTIONS="suppressions=$supp/tsan.supp:second_deadlock_stack=1:exitcode=66:print_suppressions=0" \
                run_tests "$tsan_dir" || status=1
            ;;
        *)
            echo "unknown tree: $tree (asan or tsan)" >&2
            exit 2
            ;;
    esac
done

if [ "$status" -ne 0 ]; then
    echo "check-sanitizers: reports or failures above" >&2
fi

exit "$status"
