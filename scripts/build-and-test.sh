#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh

build_dir="${QUILLO_BUILD_DIR:-build}"
bash scripts/with-display.sh ctest --test-dir "$build_dir" -j "$(nproc)" --output-on-failure --timeout 600
