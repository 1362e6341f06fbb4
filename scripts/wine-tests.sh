#!/usr/bin/env bash
# Runs the cross-built Windows tests (build-win32/) under Wine on a virtual display: first the
# tests without a window, then, with a fresh wine server, the window's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
scripts/wine-prefix.sh

source scripts/wine-display.sh
stop() {
  "${as_runner[@]}" wineserver -k 2> /dev/null || true
  stop_display
}
trap stop EXIT

cd build-win32/build
# The window test leaves its screenshot here, written as the user Wine runs as.
mkdir -p screenshots
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup screenshots
status=0
ctest --output-on-failure -j "$(nproc)" -LE window || status=$?
"${as_runner[@]}" wineserver -k 2> /dev/null || true
"${as_runner[@]}" wineserver --wait 2> /dev/null || true
ctest --output-on-failure -L window || status=$?
# Once more at 150 %: the table's pixels and fonts scale with the system's DPI; at 125 % and at
# 200 % the captions alone, each measured in its control and seen on the screen.
dpi() {
  "${as_runner[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1
  "${as_runner[@]}" wineserver -k 2> /dev/null || true
  "${as_runner[@]}" wineserver --wait 2> /dev/null || true
}
dpi 144
ctest --output-on-failure -L window || status=$?
for captions_dpi in 120 192; do
  dpi "$captions_dpi"
  GTEST_FILTER='*Caption*' ctest --output-on-failure -L window || status=$?
done
dpi 96

# The same scenarios through both windows, the Linux one on Qt's offscreen platform (from the
# native build in build/, which ./test.sh makes first) and the Windows one here: their
# transcripts (boxes, list, log, tree) must be the same.
parity() {
  local out=$PWD/parity
  rm -rf "$out" && mkdir -p "$out/linux" "$out/windows"
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$out/windows"
  [ -f ../../build/CMakeCache.txt ] || { echo "parity: no native build in build/ (./test.sh makes it)"; return 1; }
  cmake --build ../../build --target test_parity_qt > /dev/null
  QT_QPA_PLATFORM=offscreen ../../build/tests/test_parity_qt "$out/linux" > /dev/null
  "${as_runner[@]}" wine tests/test_parity_win32.exe "Z:${out//\//\\}\\windows" > /dev/null
  diff -r "$out/linux" "$out/windows" && echo "parity: the two windows agree in $(ls "$out/linux" | wc -l) scenarios"
}
parity || status=$?
exit "$status"
