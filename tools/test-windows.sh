#!/usr/bin/env bash
# Cross-builds the Windows executables and tests with mingw-w64 and runs the
# tests under Wine in a fresh, temporary Wine prefix. When Wine cannot start on
# this machine the Windows tests are skipped, and this says so.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows
cmake --build --preset windows

wine=""
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then
    wine=$candidate
    break
  fi
done
skip() {
  echo "==================================================================" >&2
  echo "SKIPPED: Windows tests not run: $*" >&2
  echo "==================================================================" >&2
  exit 0
}
[ -n "$wine" ] || skip "no Wine launcher found (package wine64)"

export WINEDEBUG=-all
export WINEPREFIX
WINEPREFIX=$(mktemp -d)/prefix
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$(dirname "$WINEPREFIX")"
}
trap cleanup EXIT

mkdir -p "$WINEPREFIX"
# One server for the whole run, started before anything else uses the prefix:
# otherwise every test program pays the server's start-up.
"$wineserver" -p30 || skip "the Wine server does not start"
echo "test-windows: creating a Wine prefix in $WINEPREFIX"
if ! timeout 300 "$wine" wineboot -i >/dev/null 2>"$(dirname "$WINEPREFIX")/wineboot.log"; then
  skip "Wine cannot start here: $(tail -3 "$(dirname "$WINEPREFIX")/wineboot.log" | tr '\n' ' ')"
fi
# No display here, and no need for one: the null driver draws nowhere.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null

# The end-to-end check compares with the Linux verifier when one is built.
for host_cli in build/asan/datacheck-cli build/release/datacheck-cli; do
  if [ -x "$host_cli" ]; then
    export DATACHECK_HOST_CLI=$PWD/$host_cli
    break
  fi
done
# It writes its data files with the host's make-data-header when one is built.
for maker in build/asan/make-data-header build/release/make-data-header; do
  if [ -x "$maker" ]; then
    export DATACHECK_MAKE_DATA_HEADER=$PWD/$maker
    break
  fi
done
ctest --preset windows "$@"
