#!/usr/bin/env bash
# Writes the benchmark tree into TARGET: 8 x 8 x 8 nested folders, 42 files in each of the 584
# folders (24,528 files): .txt files of a few CR LF lines, some in upper case and every seventh
# holding the word NEEDLE, beside .log, .htm, .dat and .md files. Names hold one dot each and no
# folder is hidden or named _vti_cnf, so `find TARGET -type f -iname '*.txt'` lists exactly the
# files a load with the extension txt lists. Every TARGET gets the same tree.
#
# usage: make-tree.sh TARGET
# A TARGET that holds a finished tree is left as it is; any other non-empty TARGET is refused.
set -euo pipefail

target=${1:?usage: make-tree.sh TARGET}
marker="$target/.tessitore-bench-tree"
if [[ -e "$marker" ]]; then
  echo "tree ready: $target"
  exit 0
fi
if [[ -d "$target" && -n "$(ls -A "$target")" ]]; then
  echo "make-tree.sh: $target is not empty and holds no benchmark tree" >&2
  exit 1
fi
mkdir -p "$target"

fill_folder() {
  local folder=$1 n line
  local relative=${folder#"$target"/}
  for ((n = 0; n < 42; n++)); do
    case $((n % 7)) in
      0 | 1 | 2 | 3)
        local name="note$n.txt"
        ((n % 13 == 5)) && name="NOTE$n.TXT"
        {
          printf 'Line one of %s in %s\r\n' "$name" "$relative"
          printf 'Some plain words about the weather and the harvest.\r\n'
          if (((n + ${#relative}) % 7 == 0)); then printf 'Here lies the NEEDLE in the hay.\r\n'; fi
          for ((line = 0; line < n % 5; line++)); do printf 'Filler line %d with text to read.\r\n' "$line"; done
          printf 'Last line.\r\n'
        } > "$folder/$name"
        ;;
      4) printf 'log entry %d\r\nNEEDLE in a log\r\n' "$n" > "$folder/run$n.log" ;;
      5) printf '<html><body>page %d</body></html>\r\n' "$n" > "$folder/page$n.htm" ;;
      6) printf 'data %d\r\n' "$n" > "$folder/data$n.dat" ;;
    esac
  done
}

for a in 0 1 2 3 4 5 6 7; do
  mkdir -p "$target/area$a"
  fill_folder "$target/area$a"
  for b in 0 1 2 3 4 5 6 7; do
    mkdir -p "$target/area$a/group$b"
    fill_folder "$target/area$a/group$b"
    for c in 0 1 2 3 4 5 6 7; do
      mkdir -p "$target/area$a/group$b/Item$c"
      fill_folder "$target/area$a/group$b/Item$c"
    done
  done
done
touch "$marker"
echo "tree written: $target ($(find "$target" -type f ! -name .tessitore-bench-tree | wc -l) files)"
