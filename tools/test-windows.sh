#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the Windows executables and tests with mingw-w64 and runs the
# tests under Wine in a fresh, temporary Wine prefix; then builds the installer
# and checks it under Wine.
#
# The desktop program datacheck.exe, its Qt Test suites and its end-to-end drive
# need the static Qt for Windows that tools/build-qt-windows.sh builds; without
# it they are skipped, and this says so. When Wine cannot start on this machine
# the Windows tests are skipped as a whole, and this says so too.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

box() {
  echo "==================================================================" >&2
  echo "SKIPPED: $*" >&2
  echo "==================================================================" >&2
}
skip() {
  box "Windows tests not run: $*"
  exit 0
}

cmake --preset windows
cmake --build --preset windows

# The Qt the windows preset looks for (cmake/CrossBuiltQt.cmake); a finished
# install holds .complete. A datacheck.exe of an earlier build counts for nothing.
qt=${DATACHECK_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/datacheck/qt6-windows-6.4.2}
desktop=""
if [ -f "$qt/.complete" ] && [ -f build/windows/datacheck.exe ]; then
  desktop=datacheck.exe
else
  box "datacheck.exe and its Windows tests: no Qt for Windows in $qt.
   tools/build-qt-windows.sh builds it (45 to 60 minutes on two cores);
   the command-line verifier's Windows tests and installer still run."
fi

# The installer and the ZIP of the programs just built.
cpack --preset windows
installer=build/windows/datacheck-$(sed -n 's/^project(datacheck VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-win64.exe
[ -f "$installer" ] || { echo "test-windows: no installer at $installer" >&2; exit 1; }

wine=$(tests/windows/wine-launcher.sh) || skip "no Wine launcher found (package wine64)"

# The environment Wine runs in, and the one prefix of the whole run.
# shellcheck source=tests/windows/wine-prefix.sh
. tests/windows/wine-prefix.sh
run_dir=$(mktemp -d)
export WINEPREFIX=$run_dir/prefix
xvfb_pid=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$run_dir"
}
trap cleanup EXIT

# The desktop program's tests draw real windows through Wine's X11 driver: one
# X server for the whole run, started before Wine so that all of Wine's
# processes use it. Without the desktop program the null driver is enough.
display=""
if [ -n "$desktop" ]; then
  if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$run_dir/display" \
      2>"$run_dir/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -s "$run_dir/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -s "$run_dir/display" ] && display=":$(head -n 1 "$run_dir/display")"
  fi
  [ -n "$display" ] || skip "no X server for Wine's windows: $(tail -n 3 "$run_dir/xvfb.log" 2>/dev/null | tr '\n' ' ')"
  export DISPLAY=$display
  # Announced is not always answering yet: wait for a client's answer.
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
else
  unset DISPLAY
fi

echo "test-windows: creating a Wine prefix in $WINEPREFIX"
make_wine_prefix "$WINEPREFIX" || skip "Wine cannot start here: $wine_error"
if [ -z "$display" ]; then
  # No display here, and no need for one: the null driver draws nowhere.
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
else
  # No window manager runs on this X server, and Wine is told so (its windows
  # unmanaged): else it waits two seconds at each window it hides for the
  # manager's answer that never comes, and the program stalls meanwhile.
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
fi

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

echo "test-windows: $installer under Wine"
bash tests/windows/installer-under-wine.sh "$wine" "$installer" $desktop
