#!/usr/bin/env bash
# Runs a Windows program under Wine in the prepared prefix (scripts/wine-prefix.sh), as the
# user Wine runs as. CTest starts every Windows test program through it.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
exec "${as_runner[@]}" wine "$@"
