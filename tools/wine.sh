# shellcheck shell=bash
# Wine, for every script that runs a Windows program under it (sourced):
# the settings every run takes, its loaders and their packages, a fresh
# prefix, the end of the servers a script started, and winpath.
#
# The settings: wine's own diagnostics off, so that they never mix with the
# bytes a test compares; no menu builder, which would put a prefix's
# programs into the user's desktop menus; no .NET or HTML engine, which
# nothing here needs, so that a prefix is made in seconds; and no display,
# so that a run at a desktop opens no window and behaves as one on a
# machine without one.
export WINEDEBUG=-all
export WINEDLLOVERRIDES=winemenubuilder.exe,mscoree,mshtml=d
unset DISPLAY WAYLAND_DISPLAY

# find_wine NAME...: the first of wine's loaders found, by Debian's place
# (outside PATH) first.  cmake/mingw-w64.cmake looks for the same names
# when a configure is not given GREETING_WINE.
find_wine() {
  local name
  for name in "$@"; do
    [ -x "/usr/lib/wine/$name" ] && echo "/usr/lib/wine/$name" && return 0
    command -v "$name" && return 0
  done
  return 1
}

# wine_loader win64|win32: the loader of that bitness's programs.
wine_loader() {
  case $1 in
    win64) find_wine wine64 wine ;;
    win32) find_wine wine ;;
    *) return 1 ;;
  esac
}

# add_wine_packages: adds to the caller's packages those of the loaders the
# machine lacks: Debian's wine64, and wine32, a package of the i386
# architecture, which tools/setup adds to dpkg.
add_wine_packages() {
  find_wine wine64 >/dev/null || packages+=(wine64)
  find_wine wine >/dev/null || packages+=(wine32:i386)
}

# The server beside a loader, or the one on PATH.
wineserver_of() {  # wine
  local server
  server="$(dirname "$1")/wineserver"
  [ -x "$server" ] || server=$(command -v wineserver)
  echo "$server"
}

# make_wine_prefix PREFIX ARCH WINE [persistent]: a fresh prefix of WINEARCH
# ARCH, made before anything runs in it, so that its creation messages
# never mix with what a test reads.  Its server ends with stop_wine_servers;
# persistent keeps it running until then.
wine_prefixes=()
wine_servers=()
make_wine_prefix() {
  local prefix=$1 arch=$2 wine=$3 persistent=${4:-} server
  server=$(wineserver_of "$wine")
  mkdir -p "$(dirname "$prefix")"
  # A server that an interrupted run left behind would keep the wait below
  # from ever ending.
  WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
  rm -rf "$prefix"
  wine_prefixes+=("$prefix")
  wine_servers+=("$server")
  WINEPREFIX=$prefix WINEARCH=$arch "$wine" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true
  WINEPREFIX=$prefix "$server" -w
  [ "$persistent" = persistent ] || return 0
  # One server for the whole run: each program would otherwise start its
  # own, which costs seconds.  Its first program also starts wine's own
  # background services, which keep the standard handles they were given:
  # they get /dev/null here, not the pipes through which CTest waits for a
  # test's output to end.
  WINEPREFIX=$prefix "$server" -p
  WINEPREFIX=$prefix "$wine" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
}

stop_wine_servers() {
  local i
  for i in "${!wine_prefixes[@]}"; do
    WINEPREFIX=${wine_prefixes[$i]} "${wine_servers[$i]}" -k 2>/dev/null || true
  done
  return 0
}

# winpath PATH: the Windows name of PATH: wine maps the root of the Linux
# file system to drive Z:; a relative path is taken from the current folder.
winpath() {
  local path=$1
  [ "${path#/}" != "$path" ] || path=$PWD/$path
  printf 'Z:%s' "${path//\//\\}"
}
