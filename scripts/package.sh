#!/usr/bin/env bash
# Builds the packages a user installs into build-packages/, both of the project's version: the
# Debian package (cpack -G DEB) from a release build in build-release/, with Debian's hardening
# flags, and the Windows zip (cpack -G ZIP) from the cross build in build-win32/build/.
# The same commit gives the same packages, byte for byte: every time they hold is SOURCE_DATE_EPOCH,
# when unset the last commit's (outside git, the newest changelog entry's), their files in a fixed
# order, the executables without a link time.
# TESSITORE_BUILD_SUFFIX, when set, ends the names of the three build folders
# (scripts/check-packages.sh builds a second time in build-release-again/ and so on).
# Usage: scripts/package.sh [deb | zip]   (both when neither is named)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh dpkg-dev
root=$PWD
suffix=${TESSITORE_BUILD_SUFFIX:-}
out=$root/build-packages$suffix
mkdir -p "$out"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2> /dev/null) ||
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
fi
export SOURCE_DATE_EPOCH

# Runs a step with its output in a log, shown only when the step fails.
logged() {
  local log="$1"
  shift
  "$@" > "$log" 2>&1 || { cat "$log"; echo "failed: $*"; exit 1; }
}

# cpack in a configured build folder: the package lands in its packages/, then in build-packages/.
# The install it runs first builds nothing (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY): only the programs a
# package holds are built, not the tests.
make_package() {
  local folder="$1" generator="$2" pattern="$3"
  rm -rf "$folder/packages" "$out"/$pattern
  cmake --build "$folder" -j "$(nproc)" --target packaged_programs
  logged "$folder/cpack.log" bash -c "cd '$folder' && cpack -G $generator"
  cp "$folder"/packages/$pattern "$out/"
  ls "$out"/$pattern
}

debian_package() {
  local folder=$root/build-release$suffix
  mkdir -p "$folder"
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  # Debian's flags name the sources by their path below the project, and the build folder here gets
  # one name wherever it is: the programs' build ids hash their debug information, paths included.
  # (moc's code names the headers by a path relative to the build folder, the same at this depth.)
  logged "$folder/configure.log" cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_STRIP="$root/packaging/strip.sh" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) \
      -ffile-prefix-map=$folder=build" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
  make_package "$folder" DEB 'tessitore_*.deb'
}

windows_zip() {
  local folder=$root/build-win32$suffix/build
  TESSITORE_WIN32_BUILD=$root/build-win32$suffix scripts/cross-build.sh --target packaged_programs
  logged "$folder/configure-package.log" cmake -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$folder"
  make_package "$folder" ZIP 'tessitore-*-windows.zip'
}

case "${1:-both}" in
  deb) debian_package ;;
  zip) windows_zip ;;
  both) debian_package; windows_zip ;;
  *) echo "Usage: scripts/package.sh [deb | zip]"; exit 2 ;;
esac
