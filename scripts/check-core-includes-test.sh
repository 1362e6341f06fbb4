#!/usr/bin/env bash
# Runs scripts/check-core-includes.sh over small trees: each include it must refuse, named by file
# and line, and the includes it must let through. Then compiles a core file against this tree's
# platform/ headers: an internal header refuses to build there, a room's public header builds.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-core-includes.sh"
repository="$(cd "$(dirname "$0")/.." && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
failures=0

# name | folder and file | include line | expected report line ("" when the include is allowed)
cases=(
  "Qt class header|edit/a.cpp|#include <QString>|edit/a.cpp:2: includes <QString>, a Qt header"
  "Qt module path|app/a.h|#include <QtCore/QObject>|app/a.h:2: includes <QtCore/QObject>, a Qt header"
  "Qt lower-case header|log/a.cpp|#include <qglobal.h>|log/a.cpp:2: includes <qglobal.h>, a Qt header"
  "quoted Qt header|pickers/a.cpp|#include \"QDir\"|pickers/a.cpp:2: includes <QDir>, a Qt header"
  "unistd|filelist/a.cpp|#include <unistd.h>|filelist/a.cpp:2: includes <unistd.h>, a POSIX header"
  "sys folder|edit/b.cpp|#include <sys/stat.h>|edit/b.cpp:2: includes <sys/stat.h>, a POSIX header"
  "spaced directive|edit/c.cpp|  #  include <fcntl.h>|edit/c.cpp:2: includes <fcntl.h>, a POSIX header"
  "dirent|app/b.cpp|#include <dirent.h>|app/b.cpp:2: includes <dirent.h>, a POSIX header"
  "shared types|common/a.h|#include <QMetaType>|common/a.h:2: includes <QMetaType>, a Qt header"
  "windows|app/c.cpp|#include <windows.h>|app/c.cpp:2: includes <windows.h>, a Windows header"
  "Windows capitalised|log/b.cpp|#include <Windows.h>|log/b.cpp:2: includes <Windows.h>, a Windows header"
  "winsock|pickers/b.h|#include <winsock2.h>|pickers/b.h:2: includes <winsock2.h>, a Windows header"
  "standard header|edit/d.cpp|#include <string>|"
  "C standard header|edit/e.cpp|#include <cstdio>|"
  "own header|edit/f.cpp|#include \"platform/files/files.h\"|"
  "commented out|edit/g.cpp|// #include <QString>|"
  "outside the core|platform/a.cpp|#include <QString>|"
  "internal header|edit/h.cpp|#include \"platform/files/internal/files_host.h\"|edit/h.cpp:2: includes <platform/files/internal/files_host.h>, an internal header of platform/"
  "internal guard|undo/a.cpp|#include \"platform/internal_only.h\"|undo/a.cpp:2: includes <platform/internal_only.h>, an internal header of platform/"
  "host's header|app/d.cpp|#include \"platform/posix/posix_host.h\"|app/d.cpp:2: includes <platform/posix/posix_host.h>, a host's own header"
  "host's toolkit|pickers/c.h|#include \"platform/qt/qt_toolkit.h\"|pickers/c.h:2: includes <platform/qt/qt_toolkit.h>, a host's own header"
  "internal headers opened|log/c.cpp|#define TESSITORE_PLATFORM_INTERNAL|log/c.cpp:2: defines TESSITORE_PLATFORM_INTERNAL"
  "room's public header|filelist/a.cpp|#include \"platform/text/text.h\"|"
  "like-named macro|log/d.cpp|#define TESSITORE_PLATFORM_INTERNALS_SEEN 1|"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name file include expected <<<"$entry"
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/$(dirname "$file")"
  printf '// %s\n%s\nint x;\n' "$name" "$include" >"$tree/$file"
  set +e
  output="$("$check" "$tree" 2>&1)"
  status=$?
  set -e
  if [ -n "$expected" ]; then
    if [ $status -eq 0 ] || ! grep -qF "$expected" <<<"$output"; then
      echo "FAILED: $name: expected a failure reporting \"$expected\", got status $status:"
      echo "$output"
      failures=$((failures + 1))
    fi
  elif [ $status -ne 0 ]; then
    echo "FAILED: $name: expected no report, got:"
    echo "$output"
    failures=$((failures + 1))
  fi
done

# header | whether it builds in a core file, as the core's targets compile it (no definition)
builds=(
  "platform/files/internal/files_host.h|no"
  "platform/text/internal/text_pairs.h|no"
  "platform/toolkit/internal/window_policy.h|no"
  "platform/files/files.h|yes"
  "platform/text/text.h|yes"
  "platform/toolkit/toolkit.h|yes"
)
compiler="${CXX:-c++}"
for entry in "${builds[@]}"; do
  IFS='|' read -r header expected <<<"$entry"
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/edit"
  printf '#include "%s"\n' "$header" >"$tree/edit/a.cpp"
  set +e
  output="$("$compiler" -std=c++20 -fsyntax-only -I "$repository" "$tree/edit/a.cpp" 2>&1)"
  status=$?
  set -e
  if [ "$expected" = yes ] && [ $status -ne 0 ]; then
    echo "FAILED: $header does not build in a core file:"
    echo "$output"
    failures=$((failures + 1))
  elif [ "$expected" = no ] && { [ $status -eq 0 ] || ! grep -qF "an internal header of platform/" <<<"$output"; }; then
    echo "FAILED: $header built in a core file, or failed for another reason (status $status):"
    echo "$output"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "all ${#cases[@]} include cases and ${#builds[@]} builds passed"
