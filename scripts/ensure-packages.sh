#!/usr/bin/env bash
# Installs the Debian packages the build needs when any is missing: with apt-get when running as
# root, otherwise by printing the one command to run.
set -euo pipefail

# The Windows program is cross-built with mingw-w64 and tested under Wine on a virtual display
# (locales: the Japanese locale of the code page 932 tests is made from its sources).
windows=(mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 fonts-wine xvfb xauth locales)
packages=(build-essential cmake qt6-base-dev qt6-translations-l10n libgtest-dev fonts-liberation fonts-dejavu-core "${windows[@]}" "$@")
# The Unicode database, against which the text tests check the case mapping.
packages+=(unicode-data)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Some packages are missing. Install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
