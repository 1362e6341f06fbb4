#!/usr/bin/env bash
# Times the line editor on one 50 MB line holding 1,000,000 occurrences of NEEDLE (confirmation
# off), next to sed 's/NEEDLE/REPL/gI' on the same line, and checks that both give the same line.
# The editor's time is that of Modifica_Riga alone; sed's is its whole run, reading and writing
# the file included. Peak memory is the resident peak of each process.
#
# usage: bench/editor/run.sh
# environment: BUILD_DIR (default: build), RUNS (default: 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-3}

"$root/scripts/ensure-packages.sh" time
cmake -S "$root" -B "$build" > /dev/null
cmake --build "$build" -j2 --target bench_editor > /dev/null
bench="$build/bench/editor/bench_editor"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessitore-bench-editor-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$bench" line "$work/line.txt"

now_ns() { date +%s%N; }
value() { awk -v key="$1" '$1 == key { print $2 }' "$2"; }

editor_ms=""
for ((i = 0; i < runs; i++)); do
  /usr/bin/time -f '%M' -o "$work/editor.rss" "$bench" edit "$work/editor.out" > "$work/editor.txt"
  ms=$(value edit_ms "$work/editor.txt")
  if [[ -z "$editor_ms" ]] || awk -v a="$ms" -v b="$editor_ms" 'BEGIN { exit !(a < b) }'; then
    editor_ms=$ms
    cp "$work/editor.txt" "$work/editor.best"
  fi
done

sed_best() {
  local best="" start end ms
  for ((i = 0; i < runs; i++)); do
    start=$(now_ns)
    LC_ALL=$1 /usr/bin/time -f '%M' -o "$work/sed.rss" sed 's/NEEDLE/REPL/gI' "$work/line.txt" > "$work/sed.out"
    end=$(now_ns)
    ms=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
    if [[ -z "$best" ]] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
  done
  echo "$best $(cat "$work/sed.rss")"
}

read -r sed_utf8_ms sed_utf8_kib < <(sed_best C.UTF-8)
cmp -s "$work/sed.out" "$work/editor.out" || { echo "sed and the editor gave different lines" >&2; exit 1; }
read -r sed_c_ms sed_c_kib < <(sed_best C)
cmp -s "$work/sed.out" "$work/editor.out" || { echo "sed (C locale) and the editor gave different lines" >&2; exit 1; }

line_bytes=$(value line_bytes "$work/editor.best")
line_kib=$((line_bytes / 1024))
editor_kib=$(cat "$work/editor.rss")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf 'line: %d bytes, %d replacements, best of %d runs\n' "$line_bytes" "$(value replacements "$work/editor.best")" "$runs"
printf '%-28s %10s %12s\n' '' 'ms' 'peak KiB'
printf '%-28s %10.1f %12d   %s x the line; the line alone: %d KiB before editing\n' 'Modifica_Riga' "$editor_ms" \
  "$editor_kib" "$(ratio "$editor_kib" "$line_kib")" "$(value peak_rss_before_kib "$work/editor.best")"
printf '%-28s %10.1f %12d   ratio %s (goal: 2 or less)\n' 'sed s///gI, LC_ALL=C.UTF-8' "$sed_utf8_ms" "$sed_utf8_kib" \
  "$(ratio "$editor_ms" "$sed_utf8_ms")"
printf '%-28s %10.1f %12d   ratio %s\n' 'sed s///gI, LC_ALL=C' "$sed_c_ms" "$sed_c_kib" "$(ratio "$editor_ms" "$sed_c_ms")"
printf 'TABLE|Replace in one %d MB line (%d occurrences)|%.1f ms|sed s///gI: %.1f ms|%s (goal 2)|%d KiB\n' \
  "$((line_bytes / 1000000))" "$(value replacements "$work/editor.best")" "$editor_ms" "$sed_utf8_ms" \
  "$(ratio "$editor_ms" "$sed_utf8_ms")" "$editor_kib"
