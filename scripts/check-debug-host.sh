#!/usr/bin/env bash
# Builds both plug-ins and the host tests in Debug (build-debug/, or
# $QUILLO_BUILD_DIR) and runs the host tests, which load, play, bypass, open
# the editor of and unload each build through the VST3 wrapper; fails on any
# framework assertion the plug-ins raise.
#
# One assertion is the test host's own and is let through: the framework's
# host asks for a restart request on its message thread, and the framework's
# plug-in wrapper on Linux sends the latency change that prepareToPlay makes
# from the plug-in's own message thread when the host gives it no run loop
# (the test host gives one only to an open editor).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${QUILLO_BUILD_DIR:-build-debug}"
QUILLO_BUILD_TYPE=Debug QUILLO_BUILD_DIR="$build_dir" \
    bash scripts/build.sh --target QuilloInstrument_VST3 QuilloControl_VST3 quillo_host_tests

home="$(mktemp -d)"
log="$(mktemp)"
trap 'rm -rf "$home" "$log"' EXIT

status=0
HOME="$home" bash scripts/with-display.sh \
    "$build_dir/tests/host/quillo_host_tests_artefacts/Debug/quillo_host_tests" >"$log" 2>&1 || status=$?

grep -E "^\[  (PASSED|FAILED)" "$log" || true

if grep "JUCE Assertion failure" "$log" | grep -v "juce_VST3PluginFormat.cpp:3635" | sort | uniq -c | grep .; then
    echo "check-debug-host: the assertions above were raised" >&2
    status=1
fi

if [ "$status" -ne 0 ]; then
    echo "check-debug-host: failed (log in $log kept)" >&2
    trap 'rm -rf "$home"' EXIT
    exit 1
fi

echo "check-debug-host: no assertion from the plug-ins"
