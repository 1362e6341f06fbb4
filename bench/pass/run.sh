#!/usr/bin/env bash
# Times a search-only pass and a replace pass (confirmation off) over every .txt file of the
# benchmark tree, next to the peer tools on the same files:
#   search:  grep -r -i -F -c NEEDLE --include='*.txt' --include='*.TXT'
#   replace: sed -i.bak 's/NEEDLE/REPL/gI' over the listed files (through xargs)
# Every replace run, sed's and the pass's, works on a fresh copy of the tree. The best of RUNS runs
# counts; peak memory is the resident peak of the process. Then it checks that sed and the pass
# leave the same files, splits a replace pass into its file operations (bench_pass phases and
# strace -c), and shows the memory of a pass over one big file and over one long line.
#
# usage: bench/pass/run.sh [TREE]    (default: $TMPDIR/tessitore-bench-tree, made when missing)
# environment: BUILD_DIR (default: build), RUNS (default: 3), BIG_MB (default: 100)
# The tree is bench_make_tree's text tree of 20,000 files, the one bench/run times; it is made
# again when the generator has changed since.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
tree=${1:-${TMPDIR:-/tmp}/tessitore-bench-tree}
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-3}
big_mb=${BIG_MB:-100}

"$root/scripts/ensure-packages.sh" time
cmake -S "$root" -B "$build" > /dev/null
cmake --build "$build" -j2 --target bench_pass bench_make_tree > /dev/null
bench="$build/bench/pass/bench_pass"

stamp="text 20000 $(md5sum < "$root/bench/tree/make_tree.cpp" | cut -d' ' -f1)"
if [[ ! -f $tree/.tessitore-bench-tree || $(cat "$tree/.tessitore-bench-tree") != "$stamp" ]]; then
  if [[ -d $tree && -n "$(ls -A "$tree")" && ! -f $tree/.tessitore-bench-tree ]]; then
    echo "bench/pass/run.sh: $tree is not empty and holds no benchmark tree" >&2
    exit 1
  fi
  rm -rf "$tree"
  "$build/bench/tree/bench_make_tree" "$tree" 20000 text > /dev/null
  echo "$stamp" > "$tree/.tessitore-bench-tree"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessitore-bench-pass-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program"

best() { sort -g | head -1; }
now_ns() { date +%s%N; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A fresh copy of the tree in $work/$1, with its list of .txt files (any letter case) in $work/$1.list.
fresh() {
  rm -rf "${work:?}/$1"
  cp -a "$tree" "$work/$1"
  find "$work/$1" -type f -iname '*.txt' > "$work/$1.list"
}

# Runs a command and prints "milliseconds peak_kib".
measure() {
  local start end
  start=$(now_ns)
  /usr/bin/time -f '%M' -o "$work/rss" "$@" > /dev/null
  end=$(now_ns)
  echo "$(ms_between "$start" "$end") $(cat "$work/rss")"
}

# The best time of RUNS runs of "prepare; measure command", with the peak memory of that run.
best_of() {
  local prepare=$1
  shift
  for ((i = 0; i < runs; i++)); do
    $prepare
    measure "$@"
  done | sort -g | head -1
}

nothing() { :; }
fresh_sed() { fresh sed; }
fresh_pass() { fresh pass; }

fresh search
files=$(wc -l < "$work/search.list")
grep_cmd=(grep -r -i -F -c NEEDLE --include='*.txt' --include='*.TXT' "$work/search")
"${grep_cmd[@]}" > "$work/grep.out" || true
grep_files=$(wc -l < "$work/grep.out")
grep_lines=$(awk -F: '{ n += $NF } END { print n }' "$work/grep.out")

read -r grep_ms grep_kib < <(best_of nothing "${grep_cmd[@]}")
read -r search_ms search_kib < <(best_of nothing "$bench" search "$work/search.list" "$work/program" "$work/search.log")
pass_records=$(grep -a -v -c -e $'^ \r$' -e '^===== Elaborato file  ' "$work/search.log" || true)

read -r sed_ms sed_kib < <(best_of fresh_sed xargs -d '\n' -a "$work/sed.list" sed -i.bak 's/NEEDLE/REPL/gI')
read -r replace_ms replace_kib < <(best_of fresh_pass "$bench" replace "$work/pass.list" "$work/program" "$work/replace.log")

printf 'tree                %s: %d .txt files\n' "$tree" "$files"
printf '%-20s %10s %10s\n' '' 'ms' 'peak KiB'
printf '%-20s %10.1f %10d   %d files, %d lines found\n' 'grep -r -i -F -c' "$grep_ms" "$grep_kib" "$grep_files" "$grep_lines"
printf '%-20s %10.1f %10d   %d lines logged   ratio %s (goal: 2 or less)\n' 'search-only pass' "$search_ms" \
  "$search_kib" "$pass_records" "$(ratio "$search_ms" "$grep_ms")"
printf '%-20s %10.1f %10d\n' 'sed -i.bak' "$sed_ms" "$sed_kib"
printf '%-20s %10.1f %10d   ratio %s (goal: 1.5 or less)\n' 'replace pass' "$replace_ms" "$replace_kib" \
  "$(ratio "$replace_ms" "$sed_ms")"

printf 'TABLE|Search-only pass (%d .txt files)|%.1f ms|grep -r -i -F -c: %.1f ms|%s (goal 2)|%d KiB\n' \
  "$files" "$search_ms" "$grep_ms" "$(ratio "$search_ms" "$grep_ms")" "$search_kib"
printf 'TABLE|Replace pass, confirmation off (%d .txt files)|%.1f ms|sed -i.bak s///gI: %.1f ms|%s (goal 1.5)|%d KiB\n' \
  "$files" "$replace_ms" "$sed_ms" "$(ratio "$replace_ms" "$sed_ms")" "$replace_kib"

# Both leave the same .txt files: each keeps every line's end as it was.
if ! diff -r -q -x '*.bak' -x '*.log' -x '*.htm' -x '*.dat' -x '.tessitore-bench-tree' "$work/sed" "$work/pass" > /dev/null; then
  echo "sed and the replace pass left different files" >&2
  exit 1
fi
if [[ "$grep_files" != "$files" || "$pass_records" != "$grep_lines" ]]; then
  echo "grep read $grep_files files and found $grep_lines lines; the pass logged $pass_records" >&2
  exit 1
fi

echo
echo "where a replace pass spends its time (each step alone over the whole list):"
fresh phases
"$bench" phases "$work/phases.list" "$work/program" "$work/phases.log" | sed 's/^/  /'
if command -v strace > /dev/null; then
  echo "system calls of one replace pass (strace -w -c: wall time inside each call, top 8):"
  fresh_pass
  strace -w -c -o "$work/strace.out" "$bench" replace "$work/pass.list" "$work/program" "$work/replace.log" > /dev/null
  awk 'NR <= 2 { print "  " $0; next } NR <= 10 { print "  " $0 }' "$work/strace.out"
  echo "the opens that empty a file (strace -T), on a fresh copy:"
  fresh_pass
  strace -T -e trace=openat -o "$work/opens.out" "$bench" replace "$work/pass.list" "$work/program" "$work/replace.log" > /dev/null
  awk -v program="$work/program/" '/O_TRUNC/ {
      split($0, t, "<"); us = substr(t[length(t)], 1) * 1e6
      if (index($0, program)) { b += us; nb++ } else if (index($0, ".log") == 0) { l += us; nl++ }
    }
    END {
      printf "  backup (program folder)  %6d opens, %7.1f us each\n", nb, b / nb
      printf "  listed file              %6d opens, %7.1f us each\n", nl, l / nl
    }' "$work/opens.out"
  echo "system calls of sed -i.bak (strace -f -w -c, top 8):"
  fresh_sed
  strace -f -w -c -o "$work/strace.out" xargs -d '\n' -a "$work/sed.list" sed -i.bak 's/NEEDLE/REPL/gI'
  awk 'NR <= 2 { print "  " $0; next } NR <= 10 { print "  " $0 }' "$work/strace.out"
fi

echo
echo "memory: one file of $big_mb MB of short lines, then one file holding a single line of $big_mb MB:"
rm -rf "${work:?}/sed" "${work:?}/pass" "${work:?}/search" "${work:?}/phases"
mkdir -p "$work/big"
awk -v mb="$big_mb" 'BEGIN { n = mb * 1024 * 1024 / 40; for (i = 0; i < n; i++) printf "line %08d with a NEEDLE and some words\r\n", i }' > "$work/big/short.txt"
head -c $((big_mb * 1024 * 1024)) /dev/zero | tr '\0' 'x' > "$work/big/long.txt"
printf 'NEEDLE\r\n' >> "$work/big/long.txt"
for name in short long; do
  echo "$work/big/$name.txt" > "$work/big/$name.list"
  cp "$work/big/$name.txt" "$work/big/$name.sed.txt"
  read -r ms kib < <(measure "$bench" replace "$work/big/$name.list" "$work/program" "$work/big/$name.log")
  read -r sms skib < <(measure sed -i.bak 's/NEEDLE/REPL/gI' "$work/big/$name.sed.txt")
  printf '  %-6s replace pass %8.1f ms %8d KiB   sed %8.1f ms %8d KiB\n' "$name" "$ms" "$kib" "$sms" "$skib"
  [[ $name == short ]] && printf 'TABLE|Replace pass over one %d MB file of short lines|%.1f ms|sed -i.bak s///gI: %.1f ms|%s|%d KiB\n' \
    "$big_mb" "$ms" "$sms" "$(ratio "$ms" "$sms")" "$kib"
  rm -rf "$work/big/$name".*.txt* "$work/program"/*
done
