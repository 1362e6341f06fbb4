#!/usr/bin/env bash
# Runs scripts/check-core-includes.sh over small trees: each include it must refuse, named by file
# and line, and the includes it must let through. Then compiles a core file against this tree's
# platform/ headers: an internal header refuses to build there, a room's public header builds.
# Given the build's layers folder (cmake/layers.cmake), compiles a file of each core folder and
# platform room with the include path its users see, as the build does: a folder or room above it
# is not found, one below is.
# Usage: scripts/check-core-includes-test.sh [build/layers]
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-core-includes.sh"
repository="$(cd "$(dirname "$0")/.." && pwd)"
layers="${1:-}"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
failures=0

# name | folder and file | include line | expected report line ("" when the include is allowed)
cases=(
  "Qt class header|edit/a.cpp|#include <QString>|edit/a.cpp:2: includes <QString>, a Qt header"
  "Qt module path|app/a.h|#include <QtCore/QObject>|app/a.h:2: includes <QtCore/QObject>, a Qt header"
  "Qt lower-case header|logfile/a.cpp|#include <qglobal.h>|logfile/a.cpp:2: includes <qglobal.h>, a Qt header"
  "quoted Qt header|pickers/a.cpp|#include \"QDir\"|pickers/a.cpp:2: includes <QDir>, a Qt header"
  "unistd|filelist/a.cpp|#include <unistd.h>|filelist/a.cpp:2: includes <unistd.h>, a POSIX header"
  "sys folder|edit/b.cpp|#include <sys/stat.h>|edit/b.cpp:2: includes <sys/stat.h>, a POSIX header"
  "spaced directive|edit/c.cpp|  #  include <fcntl.h>|edit/c.cpp:2: includes <fcntl.h>, a POSIX header"
  "dirent|app/b.cpp|#include <dirent.h>|app/b.cpp:2: includes <dirent.h>, a POSIX header"
  "shared types|common/a.h|#include <QMetaType>|common/a.h:2: includes <QMetaType>, a Qt header"
  "windows|app/c.cpp|#include <windows.h>|app/c.cpp:2: includes <windows.h>, a Windows header"
  "Windows capitalised|logfile/b.cpp|#include <Windows.h>|logfile/b.cpp:2: includes <Windows.h>, a Windows header"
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
  "internal headers opened|logfile/c.cpp|#define TESSITORE_PLATFORM_INTERNAL|logfile/c.cpp:2: defines TESSITORE_PLATFORM_INTERNAL"
  "room's public header|filelist/a.cpp|#include \"platform/text/text.h\"|"
  "like-named macro|logfile/d.cpp|#define TESSITORE_PLATFORM_INTERNALS_SEEN 1|"
  "folder above|logfile/e.cpp|#include \"app/frmALBUM.h\"|logfile/e.cpp:2: includes <app/frmALBUM.h>, of app/, which is not below logfile/"
  "beside, not below|edit/i.cpp|#include \"filelist/list_loader.h\"|edit/i.cpp:2: includes <filelist/list_loader.h>, of filelist/, which is not below edit/"
  "undo without the editor|undo/b.cpp|#include \"edit/elabora_files.h\"|undo/b.cpp:2: includes <edit/elabora_files.h>, of edit/, which is not below undo/"
  "undo without a toolkit|undo/c.cpp|#include \"platform/toolkit/toolkit.h\"|undo/c.cpp:2: includes <platform/toolkit/toolkit.h>, of platform/toolkit/, which is not below undo/"
  "folder below|edit/j.cpp|#include \"logfile/elenco_sostituzioni.h\"|"
  "below through another|app/e.cpp|#include \"platform/program/console.h\"|"
  "room above a room|platform/text/a.cpp|#include \"platform/files/files.h\"|platform/text/a.cpp:2: includes <platform/files/files.h>, of platform/files/, which is not below platform/text/"
  "file layer without the search|platform/files/a.cpp|#include \"platform/search/line_search.h\"|platform/files/a.cpp:2: includes <platform/search/line_search.h>, of platform/search/, which is not below platform/files/"
  "room's internal header above|platform/files/internal/a.h|#include \"platform/program/internal/program_folder_host.h\"|platform/files/internal/a.h:2: includes <platform/program/internal/program_folder_host.h>, of platform/program/, which is not below platform/files/"
  "program without the toolkit|platform/program/a.cpp|#include \"platform/toolkit/toolkit.h\"|platform/program/a.cpp:2: includes <platform/toolkit/toolkit.h>, of platform/toolkit/, which is not below platform/program/"
  "host header in a room|platform/files/b.cpp|#include <unistd.h>|platform/files/b.cpp:2: includes <unistd.h>, a POSIX header; only a host's folder may include one"
  "host's hook header in a room|platform/files/c.cpp|#include \"platform/posix/posix_host.h\"|platform/files/c.cpp:2: includes <platform/posix/posix_host.h>, a host's own header"
  "room below a room|platform/search/a.cpp|#include \"platform/files/files.h\"|"
  "room's own internal header|platform/files/d.cpp|#include \"platform/files/internal/files_host.h\"|"
  "internal header of a room below|platform/files/e.cpp|#include \"platform/text/internal/character_sets.h\"|"
  "internal guard in a room|platform/text/internal/a.h|#include \"platform/internal_only.h\"|"
  "the table below every room|platform/toolkit/a.cpp|#include \"platform/messages/messages.h\"|"
  "host's hooks|platform/posix/a.cpp|#include <unistd.h>|"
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

# folder | header | whether it builds there | the include folder, when not the one its users see
# (a room's own sources see the guard of the internal headers and their host's folder besides)
layered=(
  "logfile|app/frmALBUM.h|no"
  "common|logfile/elenco_sostituzioni.h|no"
  "keeping|edit/elabora_files.h|no"
  "undo|edit/elabora_files.h|no"
  "undo|platform/toolkit/toolkit.h|no"
  "edit|filelist/list_loader.h|no"
  "platform|app/module1.h|no"
  "logfile|common/stato_riga.h|yes"
  "undo|keeping/pass_lock.h|yes"
  "app|edit/elabora_files.h|yes"
  "platform/text|platform/files/files.h|no"
  "platform/files|platform/search/line_search.h|no"
  "platform/program|platform/toolkit/toolkit.h|no"
  "platform/messages|platform/text/text.h|no"
  "platform/files|platform/text/text.h|yes"
  "platform/toolkit|platform/program/program_folder.h|yes"
  "platform/text|platform/files/files.h|no|platform_text_posix"
  "platform/files|platform/search/line_search.h|no|platform_files_posix"
  "platform/search|platform/program/console.h|no|platform_search_sources"
  "platform/program|platform/toolkit/toolkit.h|no|platform_program_posix"
  "platform/files|platform/files/file_lock.h|yes|platform_files_posix"
)
layered_run=0
if [ -n "$layers" ]; then
  for entry in "${layered[@]}"; do
    IFS='|' read -r folder header expected include <<<"$entry"
    rm -rf "${tree:?}"/*
    mkdir -p "$tree/$folder"
    printf '#include "%s"\n' "$header" >"$tree/$folder/a.cpp"
    set +e
    output="$("$compiler" -std=c++20 -fsyntax-only -I "$layers/${include:-${folder//\//_}}" "$tree/$folder/a.cpp" 2>&1)"
    status=$?
    set -e
    layered_run=$((layered_run + 1))
    if [ "$expected" = yes ] && [ $status -ne 0 ]; then
      echo "FAILED: $header does not build in $folder/:"
      echo "$output"
      failures=$((failures + 1))
    elif [ "$expected" = no ] && { [ $status -eq 0 ] || ! grep -qF "$header: No such file" <<<"$output"; }; then
      echo "FAILED: $header built in $folder/, or failed for another reason (status $status):"
      echo "$output"
      failures=$((failures + 1))
    fi
  done
fi

[ "$failures" -eq 0 ] || exit 1
echo "all ${#cases[@]} include cases, ${#builds[@]} builds and $layered_run layered builds passed"
