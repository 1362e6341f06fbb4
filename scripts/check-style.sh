#!/usr/bin/env bash
# Checks the sources against .clang-format and .clang-tidy. Prints what clang-format would change
# (as a diff) and every clang-tidy finding, then a count per file; fails when there is any.
# Usage: scripts/check-style.sh [--format-only | --tidy-only] [file...]   (default: the whole tree)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh clang-format clang-tidy

run_format=1
run_tidy=1
case "${1:-}" in
  --format-only) run_tidy=0; shift ;;
  --tidy-only) run_format=0; shift ;;
esac

source_folders=(app common filelist edit keeping logfile pickers undo platform tests bench)
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find "${source_folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi

format_findings=0
if [ $run_format -eq 1 ]; then
  for f in "${files[@]}"; do
    if ! changes="$(clang-format --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" -)"; then
      echo "$changes"
      echo "clang-format: $f: $(($(grep -c '^+' <<<"$changes") - 1)) line(s) to change"
      format_findings=$((format_findings + 1))
    fi
  done
fi

tidy_findings=0
if [ $run_tidy -eq 1 ]; then
  # The compile commands of a build of its own; configuring is enough, nothing is compiled.
  mkdir -p build-tidy
  cmake -S . -B build-tidy -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > build-tidy/configure.log 2>&1 ||
    { cat build-tidy/configure.log; exit 1; }
  sources=()
  for f in "${files[@]}"; do
    [[ $f == *.cpp ]] && sources+=("$PWD/$f")
  done
  # Headers are checked through the sources that include them (HeaderFilterRegex). The compile
  # commands are GCC's, and clang knows not every GCC warning the build names.
  report="$(run-clang-tidy -p build-tidy -quiet -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option \
    "${sources[@]}" 2>&1 |
    sed -E 's/\x1b\[[0-9;]*m//g' || true)"
  findings="$(grep -E '^/.*: (warning|error): ' <<<"$report" | sort -u || true)"
  if [ -n "$findings" ]; then
    echo "$findings"
    cut -d: -f1 <<<"$findings" | sed "s#^$PWD/##" | uniq -c | while read -r count file; do
      echo "clang-tidy: $file: $count finding(s)"
    done
    tidy_findings=$(wc -l <<<"$findings")
  elif grep -qE 'error: |Error' <<<"$report"; then
    echo "$report"
    echo "clang-tidy did not run cleanly"
    exit 1
  fi
fi

if [ $format_findings -gt 0 ] || [ "$tidy_findings" -gt 0 ]; then
  echo "style: $format_findings file(s) to reformat, $tidy_findings clang-tidy finding(s)"
  exit 1
fi
echo "style: clean"
