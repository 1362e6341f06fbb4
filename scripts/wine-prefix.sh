#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, once: booted (or its services hold the test
# runner's output open until a timeout), window management off (there is no window manager on
# the virtual display), no crash dialog, names beginning with a dot shown as Windows shows them,
# the classic colour scheme, and Wine's own fonts (MS Sans Serif among them) in the prefix's Fonts
# folder.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
# The stamp holds this script's own hash: a prefix made by an older set-up is made again.
stamp=$WINEPREFIX/.tessitore-ready
setup=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)

# The locale the code page 932 tests name in TESSITORE_WINE_LOCALE, made beside the prefix when
# the system lacks it (wine-env.sh points LOCPATH at it): without it Wine has code page 932 but
# no character set to spell such names on the disk.
make_locale() {
  locale -a 2> /dev/null | grep -qix 'ja_JP.utf8' && return 0
  [ -f "$wine_dir/locale/ja_JP.UTF-8/LC_CTYPE" ] && return 0
  mkdir -p "$wine_dir/locale"
  localedef -i ja_JP -f UTF-8 "$wine_dir/locale/ja_JP.UTF-8" > /dev/null 2>&1 || true
  [ -f "$wine_dir/locale/ja_JP.UTF-8/LC_CTYPE" ] || { echo "cannot make the locale ja_JP.UTF-8" >&2; exit 1; }
}
[ "$(cat "$stamp" 2> /dev/null)" = "$setup" ] && { make_locale; exit 0; }

rm -rf "$wine_dir"
mkdir -p "$WINEPREFIX" "$wine_home" "$TMPDIR"
[ "$wine_user" = nobody ] && chown -R nobody:nogroup "$wine_dir"
run() { "${as_runner[@]}" "$@"; }

run wineboot --init > /dev/null 2>&1
run wineserver --wait
run wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
run wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f > /dev/null 2>&1
run wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /t REG_SZ /d Y /f > /dev/null 2>&1
# The classic Windows colours, which the Linux window draws too, in place of Wine's lighter ones:
# the window takes the system's colours, so the two hosts' screenshots compare.
for colour in "ButtonFace=212 208 200" "ButtonLight=212 208 200" "ButtonHilight=255 255 255" \
  "ButtonShadow=128 128 128" "ButtonDkShadow=64 64 64" "ButtonText=0 0 0" "GrayText=128 128 128" \
  "Menu=212 208 200" "Scrollbar=212 208 200" "Window=255 255 255" "WindowText=0 0 0" \
  "Hilight=10 36 106" "HilightText=255 255 255" "InfoWindow=255 255 225" "InfoText=0 0 0"; do
  run wine reg add 'HKCU\Control Panel\Colors' /v "${colour%%=*}" /t REG_SZ /d "${colour#*=}" /f > /dev/null 2>&1
done
run wineserver --wait
fonts=$WINEPREFIX/drive_c/windows/Fonts
run mkdir -p "$fonts"
for font in /usr/share/wine/fonts/*; do
  [ -e "$fonts/$(basename "$font")" ] || run ln -s "$font" "$fonts/"
done
make_locale
run sh -c 'echo "$1" > "$2"' stamp "$setup" "$stamp"
