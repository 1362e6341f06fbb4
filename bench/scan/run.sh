#!/usr/bin/env bash
# Times a whole load of the list (extension txt) through the real window on the benchmark tree,
# next to `find TREE -type f -iname '*.txt'` on the same tree, and prints the ratio. The best of
# RUNS runs counts for each; the first find warms the disk cache for both.
#
# usage: bench/scan/run.sh [TREE]    (default: $TMPDIR/tessitore-bench-tree, made when missing)
# environment: BUILD_DIR (default: build), RUNS (default: 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
tree=${1:-${TMPDIR:-/tmp}/tessitore-bench-tree}
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-5}

"$root/bench/common/make-tree.sh" "$tree"
cmake -S "$root" -B "$build" > /dev/null
cmake --build "$build" -j2 --target bench_scan > /dev/null
bench="$build/bench/scan/bench_scan"

best() { sort -g | head -1; }
now_ns() { date +%s%N; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 }'; }

find "$tree" -type f -iname '*.txt' > /dev/null
find_count=$(find "$tree" -type f -iname '*.txt' | wc -l)
find_ms=$(for ((i = 0; i < runs; i++)); do
  start=$(now_ns)
  find "$tree" -type f -iname '*.txt' > /dev/null
  ms_between "$start" "$(now_ns)"
done | best)

report=$(mktemp)
trap 'rm -f "$report"' EXIT
load_ms=$(for ((i = 0; i < runs; i++)); do
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" "$tree" txt 2> /dev/null > "$report"
  awk '$1 == "load_ms" { print $2 }' "$report"
done | best)
entries=$(awk '$1 == "entries" { print $2 }' "$report")
rss_before=$(awk '$1 == "peak_rss_before_kib" { print $2 }' "$report")
rss_after=$(awk '$1 == "peak_rss_after_kib" { print $2 }' "$report")

printf 'tree            %s\n' "$tree"
printf 'find            %8.1f ms  %d files\n' "$find_ms" "$find_count"
printf 'load (window)   %8.1f ms  %d entries\n' "$load_ms" "$entries"
printf 'peak RSS        %8d KiB before the load, %d KiB after\n' "$rss_before" "$rss_after"
printf 'ratio           %8.2f  (goal: 3 or less)\n' "$(awk -v a="$load_ms" -v b="$find_ms" 'BEGIN { print a / b }')"
if [[ "$entries" != "$find_count" ]]; then
  echo "the load listed $entries entries where find found $find_count" >&2
  exit 1
fi
printf 'TABLE|Load the list (%d .txt files of %s)|%.1f ms|find -iname: %.1f ms|%.2f (goal 3)|%d KiB\n' \
  "$entries" "$(find "$tree" -type f ! -name .tessitore-bench-tree | wc -l)" "$load_ms" "$find_ms" \
  "$(awk -v a="$load_ms" -v b="$find_ms" 'BEGIN { print a / b }')" "$rss_after"
