#!/usr/bin/env bash
# Starts build-windows/dist/pavexa.exe under Wine with the windows platform plugin on a private
# Xvfb screen (inside Wine's virtual desktop, since a bare Xvfb has no window manager) and saves a
# screenshot of the whole screen.
#   tools/windows/screenshot.sh [OUT.png] [seconds to wait, default 20]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/common.sh
out=$(realpath -m "${1:-shot-windows.png}")
wait=${2:-20}

display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 2
export DISPLAY=:$display
# The program's window shows only after its window controls are bound; they stay off in UI tests.
unset PAVEXA_UI_TEST QT_QPA_PLATFORM
(cd "$PAVEXA_WINDOWS_BUILD/dist" && wine explorer /desktop=pavexa,1400x900 pavexa.exe >/dev/null 2>&1) &
sleep "$wait"
import -window root "$out"
echo "$out"
wine explorer /desktop=pavexa,1400x900 taskkill /im pavexa.exe >/dev/null 2>&1 || true
wineserver -k 2>/dev/null || true
