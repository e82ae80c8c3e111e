#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Add dialog's benchmark (bench/open_dialog.cpp) cross-built for Windows and
# run under Wine: by default with Windows' own platform plugin, drawing through
# Wine's X11 driver on an Xvfb server of its own; with PLATFORM=offscreen, with
# Qt's offscreen platform and no display. It builds the windows preset's
# bench-open-dialog.exe, makes a folder of FILES empty files (or takes FOLDER,
# which must hold exactly FILES files), a fresh Wine prefix, and runs the
# benchmark ROUNDS times, each after the machine's load average.
#
#   bench/open-dialog-under-wine.sh [FILES=100000] [ROUNDS=3] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-100000}
rounds=${2:-3}
folder=${3:-}
platform=${PLATFORM:-windows}

cmake --preset windows >/dev/null
cmake --build --preset windows --target bench-open-dialog >/dev/null
exe=$PWD/build/windows/bench-open-dialog.exe
if [ ! -f "$exe" ]; then
  echo "open-dialog-under-wine: no $exe; it needs the Qt for Windows that" \
    "tools/build-qt-windows.sh builds" >&2
  exit 1
fi

wine=$(tests/windows/wine-launcher.sh) ||
  { echo "open-dialog-under-wine: no Wine launcher (package wine64)" >&2; exit 1; }
# shellcheck source=tests/windows/wine-prefix.sh
. tests/windows/wine-prefix.sh

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -z "${WINEPREFIX:-}" ] || "$wineserver" -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$folder" ]; then
  folder=$work/files
  mkdir "$folder"
  (cd "$folder" && seq -f 'XY~%06g.05' 0 $((files - 1)) | xargs touch)
fi

if [ "$platform" = windows ]; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "open-dialog-under-wine: Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
else
  unset DISPLAY
fi
make_wine_prefix "$work/prefix" || { echo "open-dialog-under-wine: $wine_error" >&2; exit 1; }
if [ "$platform" = windows ]; then
  # No window manager: Wine's windows unmanaged, as in tools/test-windows.sh.
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
else
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
fi

for round in $(seq "$rounds"); do
  echo "round $round, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  # Wine leaves Unix variables named QT_* out of a Windows program's
  # environment: the platform goes on the command line.
  "$wine" "$exe" -platform "$platform" "$files" "$(winpath "$folder")" 2>/dev/null
done
