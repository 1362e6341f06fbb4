#!/usr/bin/env bash
# Checks the sources' layout; builds everything and runs every test; builds everything again with
# clang; then the tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of
# its own, and the tests of the threads under ThreadSanitizer; then the Windows program and its
# tests, cross-built and run under Wine; then the packages, each built twice and compared; then
# clang-tidy over the sources.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh clang

# The sources laid out as .clang-format says.
scripts/check-style.sh --format-only

# Configures the given folder with the cmake options after it.
configure() {
  local folder="$1"
  shift
  mkdir -p "$folder"
  cmake -S . -B "$folder" "$@" > "$folder/configure.log" 2>&1 || { cat "$folder/configure.log"; exit 1; }
}

# Configures and builds into the given folder, then runs every test there.
build_and_test() {
  local folder="$1"
  configure "$@"
  cmake --build "$folder" -j "$(nproc)"
  (cd "$folder" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program builds with clang too, its warnings errors as with GCC. Built only, unoptimised (the
# quickest): the tests run in the GCC builds.
configure build-clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DTESSITORE_WERROR=ON
cmake --build build-clang -j "$(nproc)"
# Unoptimised: it builds in about half the time of an optimised sanitized build.
UBSAN_OPTIONS=print_stacktrace=1 build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSITORE_SANITIZE=ON
# ThreadSanitizer over the tests of the code that runs threads of its own (the folder listings
# read ahead of a scan, the files read ahead of a pass): only those are built. Some fork children
# after the threads started, which may start threads again.
configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSITORE_SANITIZE_THREAD=ON
cmake --build build-tsan -j "$(nproc)" --target test_files test_scan test_pass
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 die_after_fork=0" ctest --output-on-failure -j "$(nproc)" -R '^(files|scan|pass(_.*)?)$')
scripts/cross-build.sh
scripts/wine-tests.sh
# The Debian package and the Windows zip, built and checked with each ecosystem's tools.
scripts/check-packages.sh
# Last, as it takes a while and finds what no test does: clang-tidy's checks (.clang-tidy).
scripts/check-style.sh --tidy-only
