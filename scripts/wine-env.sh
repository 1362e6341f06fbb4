# Sourced by the Wine scripts: where the Wine prefix lives and whom Wine runs as.
# As root Wine writes even read-only files, so under root the programs run as the unprivileged
# user "nobody", in a prefix and a home of its own below build-win32/.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=$root/build-win32/wine/prefix
export WINEDEBUG=-all
# The ANSI code page follows the locale: pinned, so every run has code page 1252 and UTF-8 names
# on the disk; a test that needs another code page names its locale in TESSITORE_WINE_LOCALE.
export LC_ALL=${TESSITORE_WINE_LOCALE:-C.UTF-8} 2> /dev/null
# No Mono or Gecko installers at the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_home=$root/build-win32/wine/home
# The wine server's sockets in a folder of the runner's own, whatever the machine's /tmp allows.
export TMPDIR=$root/build-win32/wine/tmp
if [ "$(id -u)" -eq 0 ]; then
  as_runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$wine_home" USER=nobody)
else
  as_runner=(env HOME="$wine_home")
fi
