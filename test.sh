#!/usr/bin/env bash
# Builds everything and runs every test; then the same again under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of its own; then the Windows program and its tests,
# cross-built and run under Wine.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh

# Configures and builds into the given folder, then runs every test there.
build_and_test() {
  local folder="$1"
  shift
  mkdir -p "$folder"
  cmake -S . -B "$folder" "$@" > "$folder/configure.log" 2>&1 || { cat "$folder/configure.log"; exit 1; }
  cmake --build "$folder" -j "$(nproc)"
  (cd "$folder" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Unoptimised: it builds in about half the time of an optimised sanitized build.
UBSAN_OPTIONS=print_stacktrace=1 build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSITORE_SANITIZE=ON
scripts/cross-build.sh
scripts/wine-tests.sh
# The Debian package and the Windows zip, built and checked with each ecosystem's tools.
scripts/check-packages.sh
