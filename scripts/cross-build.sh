#!/usr/bin/env bash
# Cross-builds the Windows program and its tests into build-win32/ with mingw-w64.
# GoogleTest is cross-built once from Debian's sources into build-win32/googletest/.
# TESSITORE_WIN32_BUILD, when set, is the folder of the build in place of build-win32/; GoogleTest
# is still the one of build-win32/.
# Usage: scripts/cross-build.sh [cmake --build arguments, such as --target tessitore]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh
root=$PWD
shared=$root/build-win32
out=${TESSITORE_WIN32_BUILD:-$shared}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
gtest=$shared/googletest

mkdir -p "$shared" "$out"
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "Cross-building GoogleTest"
  cmake -S /usr/src/googletest -B "$shared/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF \
    -DCMAKE_INSTALL_PREFIX="$gtest" > "$shared/googletest.log" 2>&1 ||
    { cat "$shared/googletest.log"; exit 1; }
  cmake --build "$shared/googletest-build" -j "$(nproc)" --target install >> "$shared/googletest.log" 2>&1 ||
    { cat "$shared/googletest.log"; exit 1; }
fi

cmake -S . -B "$out/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DGTest_DIR="$gtest/lib/cmake/GTest" > "$out/configure.log" 2>&1 || { cat "$out/configure.log"; exit 1; }
cmake --build "$out/build" -j "$(nproc)" "$@"
