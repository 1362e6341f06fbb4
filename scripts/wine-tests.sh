#!/usr/bin/env bash
# Runs the cross-built Windows tests (build-win32/) under Wine on a virtual display: first the
# tests without a window, then, with a fresh wine server, the window's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
scripts/wine-prefix.sh

# A display of our own, with no access control, as Wine runs as another user than root.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -ac > /dev/null 2>&1 &
xvfb=$!
stop() {
  "${as_runner[@]}" wineserver -k 2> /dev/null || true
  kill "$xvfb" 2> /dev/null || true
}
trap stop EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

cd build-win32/build
# The window test leaves its screenshot here, written as the user Wine runs as.
mkdir -p screenshots
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup screenshots
status=0
ctest --output-on-failure -j "$(nproc)" -LE window || status=$?
"${as_runner[@]}" wineserver -k 2> /dev/null || true
"${as_runner[@]}" wineserver --wait 2> /dev/null || true
ctest --output-on-failure -L window || status=$?
# Once more at 150 %: the table's pixels and fonts scale with the system's DPI.
dpi() {
  "${as_runner[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1
  "${as_runner[@]}" wineserver -k 2> /dev/null || true
  "${as_runner[@]}" wineserver --wait 2> /dev/null || true
}
dpi 144
ctest --output-on-failure -L window || status=$?
dpi 96
exit "$status"
