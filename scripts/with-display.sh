#!/usr/bin/env bash
# Runs a command with an X display. On CI, or wherever there is no display,
# that is a virtual one with a small window manager: the framework's windows
# need one to exist (a bare virtual display makes them fail).
set -euo pipefail

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
    exec "$@"
fi

exec xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    openbox >/dev/null 2>&1 &
    window_manager=$!
    # Wait until the window manager has taken the display over.
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.05
    done
    status=0
    "$@" || status=$?
    kill "$window_manager" 2>/dev/null || true
    exit "$status"
' with-display "$@"
