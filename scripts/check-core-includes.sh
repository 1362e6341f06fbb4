#!/usr/bin/env bash
# Fails when a file of the core (app/, common/, filelist/, edit/, keeping/, logfile/, pickers/, undo/) includes a Qt,
# POSIX or Windows header: only platform/ may. Nor may it include a platform room's internal header
# (platform/<room>/internal/) or a host's own (platform/posix/, qt/, win32/, headless/), nor define
# TESSITORE_PLATFORM_INTERNAL, which opens the internal headers; the build refuses those as well.
# Nor may a core folder include a folder above it: the layers, lowest first, are in
# cmake/layers.txt, which the build reads too. The rooms of platform/ (platform/files/, ...) are
# layers as well: a room's file (its internal/ ones too) includes no room above it, and no Qt, POSIX,
# Windows or host's own header either (those are the hosts' folders'); the hooks in a host's folder
# are checked by the build, in the room's library they are built into.
# Prints each offending file and line.
# Usage: scripts/check-core-includes.sh [tree]   (the tree defaults to this repository)
set -euo pipefail
layers_file="$(cd "$(dirname "$0")/.." && pwd)/cmake/layers.txt"
root="${1:-$(dirname "$0")/..}"
cd "$root"

# Each layer's folders below it, as the layers file writes them.
declare -A below=()
while IFS= read -r line; do
  [[ $line =~ ^([a-z_/]+):(.*)$ ]] || continue
  below[${BASH_REMATCH[1]}]="${BASH_REMATCH[2]}"
done <"$layers_file"

# The layer a quoted header belongs to (app, platform/files, ...), or nothing.
layer_of() {
  local header="$1"
  if [[ $header =~ ^(platform/[a-z_]+)/ ]] && [ -n "${below[${BASH_REMATCH[1]}]+set}" ]; then
    echo "${BASH_REMATCH[1]}"
  elif [[ $header =~ ^([a-z_]+)/ ]] && [ "${BASH_REMATCH[1]}" != platform ] && [ -n "${below[${BASH_REMATCH[1]}]+set}" ]; then
    echo "${BASH_REMATCH[1]}"
  fi
}

# Whether a file of folder may include one of layer: its own, or one it reaches downwards.
reaches() {
  local folder="$1" layer="$2" next
  local -a pending=("$folder")
  local -A seen=(["$folder"]=1)
  while [ ${#pending[@]} -gt 0 ]; do
    next="${pending[0]}"
    pending=("${pending[@]:1}")
    [ "$next" = "$layer" ] && return 0
    for next in ${below[$next]:-}; do
      [ -n "${seen[$next]+set}" ] && continue
      seen[$next]=1
      pending+=("$next")
    done
  done
  return 1
}

core_folders=(app common filelist edit keeping logfile pickers undo)
room_folders=()
for layer in "${!below[@]}"; do
  [[ $layer == platform/* ]] && room_folders+=("$layer")
done

qt='^(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/.*|q[a-z0-9_]*\.h)$'
posix_folders='^(sys|arpa|netinet|net|linux|asm|bits)/'
posix_names='^(unistd|fcntl|dirent|pwd|grp|pthread|poll|termios|dlfcn|spawn|glob|fnmatch|libgen|netdb|sched|semaphore|syslog|utime|utmpx|wordexp|strings|mqueue|aio|ftw|langinfo|nl_types|regex|iconv|err|syscall|alloca|features|execinfo|mntent|ucontext|search|ulimit|utmp|xlocale)\.h$'
windows='^(windows|windowsx|win[a-z0-9_]*|ws2[a-z0-9_]*|io|direct|shlobj|shellapi|shlwapi|commdlg|commctrl|tchar|objbase|ole2|oleauto|process|conio|wtypes|crtdbg|mmsystem|richedit|nt[a-z]*|psapi|tlhelp32|dbghelp|[a-z]+api)\.h$'

platform_internal='^platform/(internal_only\.h$|[a-z_]+/internal/)'
platform_hosts='^platform/(posix|qt|win32|headless)/'

kind_of() {
  local header="$1" lower="${1,,}"
  if [[ $header =~ $platform_internal ]]; then
    echo "an internal header of platform/"
  elif [[ $header =~ $platform_hosts ]]; then
    echo "a host's own header"
  elif [[ $header =~ $qt ]]; then
    echo "a Qt header"
  elif [[ $header =~ $posix_folders || $header =~ $posix_names ]]; then
    echo "a POSIX header"
  elif [[ $lower =~ $windows ]]; then
    echo "a Windows header"
  fi
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
opening_line='^[[:space:]]*#[[:space:]]*define[[:space:]]+TESSITORE_PLATFORM_INTERNAL\b'
found=0
present=()
for folder in "${core_folders[@]}" "${room_folders[@]}"; do
  [ -d "$folder" ] && present+=("$folder")
done
if [ ${#present[@]} -gt 0 ]; then
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    text="${rest#*:}"
    if [[ $file =~ ^(platform/[a-z_]+)/ ]]; then
      folder="${BASH_REMATCH[1]}"
      allowed="only a host's folder may include one"
    else
      folder="${file%%/*}"
      allowed="only platform/ may include one"
    fi
    if [[ $folder == platform/* ]]; then
      # A room's own internal headers, and those of the rooms below, are the platform's own.
      [[ $text =~ $opening_line ]] && continue
    elif [[ $text =~ $opening_line ]]; then
      echo "$file:$line: defines TESSITORE_PLATFORM_INTERNAL; only the platform targets may"
      found=$((found + 1))
      continue
    fi
    [[ $text =~ $include_line ]] || continue
    header="${BASH_REMATCH[1]}"
    kind="$(kind_of "$header")"
    if [[ $folder == platform/* && $header =~ $platform_internal ]]; then
      kind=""
    fi
    if [ -n "$kind" ]; then
      echo "$file:$line: includes <$header>, $kind; $allowed"
      found=$((found + 1))
      continue
    fi
    layer="$(layer_of "$header")"
    if [ -n "$layer" ] && ! reaches "$folder" "$layer"; then
      echo "$file:$line: includes <$header>, of $layer/, which is not below $folder/ (cmake/layers.txt)"
      found=$((found + 1))
    fi
  done < <(grep -rnIE '^[[:space:]]*#[[:space:]]*(include|define)' "${present[@]}" | sort -t: -k1,1 -k2,2n)
fi

if [ "$found" -gt 0 ]; then
  echo "$found include(s) of host, Qt or internal headers, or of a folder above, in the core or platform's rooms"
  exit 1
fi
