#!/usr/bin/env bash
# Configures and builds the project in build/ (or $QUILLO_BUILD_DIR).
# Extra arguments are passed to the build, for example --target <name>.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${QUILLO_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${QUILLO_BUILD_TYPE:-Release}"
cmake --build "$build_dir" -j "$(nproc)" "$@"
