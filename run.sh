#!/usr/bin/env bash
# Builds the program and starts its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j "$(nproc)" --target tessitore
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display here, so the window cannot be shown."
  echo "To start it on a virtual display, install Xvfb and run:"
  echo "  sudo apt-get install -y xvfb xauth && xvfb-run -s '-screen 0 1024x768x24' ./run.sh"
  exit 1
fi
exec build/tessitore
