# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the scripts that run Windows programs under Wine, sourced after
# they set `wine` to Wine's launcher: the environment Wine runs in, one way to
# make a fresh prefix, and the Windows spelling of a Unix path.
#
#   make_wine_prefix FOLDER   a fresh prefix there, exported as WINEPREFIX, with
#                             its server running; false on failure, the reason
#                             in wine_error
#   use_wine_prefix FOLDER    the prefix WINEPREFIX names, else a fresh one in
#                             FOLDER (exit 1 when none can be made), which
#                             drop_wine_prefix takes down again
#   drop_wine_prefix          stops the server of that prefix and removes it
#   winpath PATH              the path Wine shows for a Unix path, on drive Z:

: "${wine:?set wine to the Wine launcher before sourcing wine-prefix.sh}"
export WINEDEBUG=-all
# Wine reads Unix file names and arguments in this locale: UTF-8, so that
# folders with Chinese names reach the programs as they are.
export LC_ALL=C.UTF-8
# Wine would mirror Start-menu entries into the Linux desktop's menus, in the
# home folder (outside the prefix).
case ";${WINEDLLOVERRIDES:-};" in
  *";winemenubuilder.exe=d;"*) ;;
  *) export WINEDLLOVERRIDES="winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}" ;;
esac

wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)
wine_error=""
own_wine_prefix=""

make_wine_prefix() {
  export WINEPREFIX=$1
  mkdir -p "$WINEPREFIX"
  # One server for the prefix, started before anything else uses it:
  # otherwise every program run in it pays the server's start-up.
  if ! "$wineserver" -p30; then
    wine_error="the Wine server does not start"
    return 1
  fi
  if ! timeout 300 "$wine" wineboot -i >/dev/null 2>"$WINEPREFIX/wineboot.log"; then
    wine_error="wineboot failed: $(tail -n 3 "$WINEPREFIX/wineboot.log" | tr '\n' ' ')"
    return 1
  fi
}

use_wine_prefix() {
  [ -z "${WINEPREFIX:-}" ] || return 0
  own_wine_prefix=$1
  make_wine_prefix "$1" || { echo "FAILED: no Wine prefix in $1: $wine_error" >&2; exit 1; }
}

drop_wine_prefix() {
  [ -n "$own_wine_prefix" ] || return 0
  WINEPREFIX=$own_wine_prefix "$wineserver" -k 2>/dev/null || true
  rm -rf "$own_wine_prefix"
  own_wine_prefix=""
}

winpath() {
  local p=${1//\//\\}
  printf 'Z:%s' "$p"
}
