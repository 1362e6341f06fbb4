# Sourced by the Wine scripts: where the Wine prefix lives and whom Wine runs as.
# As root Wine writes even read-only files, so under root the programs run as the unprivileged
# user "nobody", in a prefix and a home of its own below build-win32/. A caller that names a
# folder of its own in TESSITORE_WINE_DIR (the benchmark, whose tree its user alone may read)
# gets the prefix and the home there, and Wine runs as that caller.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wine_dir=${TESSITORE_WINE_DIR:-$root/build-win32/wine}
export WINEPREFIX=$wine_dir/prefix
export WINEDEBUG=-all
# The ANSI code page follows the locale: pinned, so every run has code page 1252 and UTF-8 names
# on the disk; a test that needs another code page names its locale in TESSITORE_WINE_LOCALE.
export LC_ALL=${TESSITORE_WINE_LOCALE:-C.UTF-8} 2> /dev/null
# Such a locale may be one wine-prefix.sh made beside the prefix.
if [ -n "${TESSITORE_WINE_LOCALE:-}" ] && [ -d "$wine_dir/locale/$TESSITORE_WINE_LOCALE" ]; then
  export LOCPATH=$wine_dir/locale
fi
# No Mono or Gecko installers at the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_home=$wine_dir/home
# The wine server's sockets in a folder of the runner's own, whatever the machine's /tmp allows.
export TMPDIR=$wine_dir/tmp
if [ "$(id -u)" -eq 0 ] && [ -z "${TESSITORE_WINE_DIR:-}" ]; then
  wine_user=nobody
  as_runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$wine_home" USER=nobody)
else
  wine_user=$(id -un)
  as_runner=(env HOME="$wine_home")
fi
