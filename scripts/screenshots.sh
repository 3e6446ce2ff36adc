#!/usr/bin/env bash
# Walks the teacher's road (the end-to-end test) on a private virtual screen
# with a window manager and Calc visible, and leaves a screenshot of every window in
# <build>/screenshots/. Usage: bash scripts/screenshots.sh [build-dir]
# The virtual screen is display :63 unless QUORVANE_DISPLAY says otherwise.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$here/build}")"
display="${QUORVANE_DISPLAY:-:63}"
out="$build/screenshots"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target e2e_tests

if xdpyinfo -display "$display" >/dev/null 2>&1; then
    echo "display $display is already in use; set QUORVANE_DISPLAY to a free one" >&2
    exit 1
fi
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }
# A window manager, as on a teacher's desktop (title bars, stacking, focus).
wm_pid=""
if command -v openbox >/dev/null; then
    DISPLAY="$display" openbox >/dev/null 2>&1 &
    wm_pid=$!
    trap 'kill "$wm_pid" 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
    sleep 1
fi

rm -rf "$out"
mkdir -p "$out"
DISPLAY="$display" QT_QPA_PLATFORM=xcb QUORVANE_SCREENSHOTS="$out" "$build/tests/e2e/e2e_tests"
echo "screenshots in $out:"
ls "$out"
