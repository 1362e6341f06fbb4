#!/usr/bin/env bash
# Builds the packages a user installs (scripts/package.sh) and checks them with the tools of each
# ecosystem: the Debian package passes lintian with no error, its metainfo appstreamcli and its
# desktop entry desktop-file-validate; it holds the files its build lists, and unpacked into a
# scratch root its window starts, for an ordinary user, on Qt's offscreen platform and ends when
# asked. The Windows zip holds the files its build lists, its executables carry the version
# resource and no link time, and under Wine they start (the window quits when closed). Every
# package names the project's version. Both are built a second time from nothing, in folders of
# their own (build-*-again/) and some seconds later, and must come out the same to the byte, their
# files in sorted order. Prints each failure, then fails when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh lintian appstream desktop-file-utils unzip
scripts/package.sh
# The second build, from nothing: its binaries are linked and its archives made anew.
rm -rf build-release-again build-win32-again build-packages-again
TESSITORE_BUILD_SUFFIX=-again scripts/package.sh
again=build-packages-again
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
deb=build-packages/tessitore_${version}_$(dpkg --print-architecture).deb
zip=build-packages/tessitore-${version}-windows.zip
scratch=$(mktemp -d)
# The programs run as an ordinary user, who must reach the scratch folders.
chmod 755 "$scratch"
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# Whether a file's sorted lines equal the sorted lines of a command's output; shows the difference.
same_files() {
  local what="$1" expected="$2"
  shift 2
  local difference
  if ! difference=$(diff <(sort "$expected") <("$@" | sort)); then
    fail "$what: expected (<) and held (>):"
    echo "$difference"
  fi
}
# Whether a program's --version names the project's version: the name, then the command line.
check_version() {
  local name="$1" said
  shift
  said=$("$@" --version 2>&1) || fail "$name --version failed"
  grep -qwF "$version" <<<"$said" || fail "$name --version says \"$said\", not $version"
}
# Runs a command as an ordinary user: nobody when this runs as root (root writes any folder).
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  as_user=()
fi

for file in "$deb" "$zip" "$again/${deb##*/}" "$again/${zip##*/}"; do
  [ -f "$file" ] || { echo "FAILED: no package $file of version $version"; exit 1; }
done

# Each package's listing with the times, sizes and checksums of its files, to show what differs.
deb_listing() {
  dpkg-deb -c "$1"
  dpkg-deb --ctrl-tarfile "$1" | tar -xO ./md5sums
}
zip_listing() { unzip -v "$1" | tail -n +2; }
# Whether the two builds of a package are the same to the byte: the listing function, the package.
same_builds() {
  local listing="$1" package="$2"
  local second=$again/${package##*/}
  cmp -s "$package" "$second" && return
  fail "$package differs from its second build, $second; in their listings:"
  diff <("$listing" "$package") <("$listing" "$second") || true
}
# Whether a package's files come in sorted order: the package, then the command that lists them.
sorted_files() {
  local package="$1"
  shift
  "$@" | LC_ALL=C sort -c 2>&1 || fail "$package: its files are not in sorted order"
}
same_builds deb_listing "$deb"
same_builds zip_listing "$zip"
sorted_files "$deb" bash -c "dpkg-deb --fsys-tarfile '$deb' | tar -t"
sorted_files "$zip" unzip -Z1 "$zip"

# The Debian package.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb: its Version field is not $version"
lintian_status=0
findings=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
echo "lintian $deb:"
grep -v 'running with root privileges' <<<"$findings" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports an error in $deb"
installed() { dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's#^\./usr/##'; }
same_files "$deb: its files" build-release/packaging/deb-contents.txt installed

root=$scratch/root
dpkg-deb -x "$deb" "$root"
chmod -R a-w "$root"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli rejects ${metainfo[*]#$root}"
grep -q "<release version=\"$version\"" "${metainfo[@]}" || fail "the metainfo names no release $version"
desktop-file-validate "$root/usr/share/applications/tessitore.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
[ ! -x "$root/usr/bin/tessitore-undo" ] || check_version tessitore-undo "$root/usr/bin/tessitore-undo"

# The installed window, started by an ordinary user whose program folder is their own, as /usr/bin
# is not writable: it has started once that folder is made, and it ends when asked (SIGTERM).
home=$scratch/home
mkdir -p "$home"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$home"
env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "${as_user[@]}" "$root/usr/bin/tessitore" \
  > "$scratch/window.log" 2>&1 &
window=$!
for _ in $(seq 300); do
  [ -d "$home/.local/share/tessitore" ] || ! kill -0 "$window" 2> /dev/null && break
  sleep 0.1
done
window_failed() {
  fail "$1"
  cat "$scratch/window.log"
}
if [ -d "$home/.local/share/tessitore" ] && kill -TERM "$window" 2> /dev/null; then
  status=0
  wait "$window" || status=$?
  [ "$status" -eq 143 ] || window_failed "the installed window ended with status $status when asked to end"
else
  kill -KILL "$window" 2> /dev/null || true
  wait "$window" || true
  window_failed "the installed window made no program folder in its user's data folder"
fi

# The Windows zip: flat, the files its build lists.
same_files "$zip: its files" build-win32/build/packaging/zip-contents.txt unzip -Z1 "$zip"
unpacked=$scratch/windows
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
# The time stamp of a PE file's header: four bytes after its signature, which the offset at 0x3c names.
pe_time_stamp() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}
for exe in "$unpacked"/*.exe; do
  x86_64-w64-mingw32-windres -i "$exe" -J coff -O rc | grep -qF "VALUE \"ProductVersion\", \"$version\"" ||
    fail "$(basename "$exe") has no version resource of $version"
  [ "$(pe_time_stamp "$exe")" = 0 ] || fail "$(basename "$exe") carries a link time"
done

# Under Wine, on a virtual display, with the unpacked folder as the program folder (the user's own).
source scripts/wine-env.sh
scripts/wine-prefix.sh
source scripts/wine-display.sh
stop_wine() {
  "${as_runner[@]}" wineserver -k 2> /dev/null || true
  stop_display
}
trap 'stop_wine; chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
[ "$wine_user" = nobody ] && chown -R nobody:nogroup "$unpacked"
[ ! -f "$unpacked/tessitore-undo.exe" ] ||
  check_version "tessitore-undo.exe under Wine" "${as_runner[@]}" wine "$unpacked/tessitore-undo.exe"
# The window is asked to close (WM_CLOSE, as its close box) until it has ended.
"${as_runner[@]}" wine "$unpacked/tessitore.exe" > "$scratch/wine.log" 2>&1 &
window=$!
for _ in $(seq 120); do
  kill -0 "$window" 2> /dev/null || break
  "${as_runner[@]}" wine taskkill /IM tessitore.exe > /dev/null 2>&1 || true
  sleep 0.5
done
if kill -0 "$window" 2> /dev/null; then
  kill -KILL "$window" 2> /dev/null || true
  wait "$window" || true
  fail "tessitore.exe under Wine did not end when its window was closed"
else
  status=0
  wait "$window" || status=$?
  [ "$status" -eq 0 ] || { fail "tessitore.exe under Wine ended with status $status"; cat "$scratch/wine.log"; }
fi

[ "$failures" -eq 0 ] || { echo "$failures package check(s) failed"; exit 1; }
echo "packages: $deb and $zip checked"
