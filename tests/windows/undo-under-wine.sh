#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of the Undo command of datacheck.exe under Wine in a real X
# server: Start over a folder of files with wrong names renames them all; then
# Ctrl+Z in the list asks, the key Y answers Yes, and every file must be back
# under its old name with the same bytes. The journal is the user's, in the
# prefix's %LOCALAPPDATA%\datacheck.
#
#   undo-under-wine.sh <wine launcher> <datacheck.exe>
#
# It uses the X server of DISPLAY and the prefix of WINEPREFIX when they are
# set (as tools/test-windows.sh does), else starts its own.
# Exit 0 passed, 1 failed, 77 skipped (no X server can be started).
set -uo pipefail
wine=$1
program=$(realpath "$2")
export WINEDEBUG=-all
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

# shellcheck source=tests/e2e/x-session.sh
. "$(dirname "$0")/../e2e/x-session.sh"
# shellcheck source=tests/e2e/wait-for-window.sh
. "$(dirname "$0")/../e2e/wait-for-window.sh"
require_tools xdotool cmp
own_prefix=""
cleanup_more() {
  if [ -n "$own_prefix" ]; then
    "${wine%64}server" -k 2>/dev/null
  fi
}

if [ -z "${DISPLAY:-}" ]; then
  require_tools Xvfb
  start_x_server 1024 768
fi
if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix=$work/prefix
  export WINEPREFIX=$own_prefix
  "$wine" wineboot -i >/dev/null 2>&1
fi
echo "X server on $DISPLAY, Wine prefix $WINEPREFIX"

# shellcheck source=tests/windows/data-header-maker.sh
source "$(dirname "$0")/data-header-maker.sh" "$work"
folder="$work/观测 数据"
originals="$work/originals"
mkdir -p "$folder" "$originals"
names=""
for i in 1 2 3 4; do
  name="station-$i.dat"  # typed into the dialog: ASCII
  "$maker" --size expected "$folder/$name" XY $((40 + i)) 3 "$i" 11 || fail "no data file"
  cp "$folder/$name" "$originals/$name"
  names="$names \"$name\""
done

(cd "$folder" && exec "$wine" "$program") >"$work/program.log" 2>&1 &
app_pid=$!
caption='检查并生成inpw.dat'
title='用于特定数据大小检查'
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --name "^$caption\$" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.2
done
[ -n "$wid" ] || fail "the main window \"$caption\" did not appear ($(why_no_window "$app_pid"))"

visible() { xdotool search --onlyvisible --name '.' 2>/dev/null | sort; }
# Waits for a window that `visible` did not list in $1; sets `new`.
wait_for_new() {
  new=""
  for _ in $(seq 150); do
    new=$(comm -13 <(echo "$1") <(visible) | head -n 1)
    [ -n "$new" ] && return 0
    sleep 0.2
  done
  fail "$2"
}
wait_gone() {
  for _ in $(seq 100); do
    visible | grep -q "^$1\$" || return 0
    sleep 0.2
  done
  fail "$2"
}

before=$(visible)
xdotool windowfocus --sync "$wid"
sleep 1
xdotool key Tab     # from the edit box to the list
sleep 0.5
xdotool key Return  # Start on the empty list: the file dialog opens
wait_for_new "$before" "Enter in the empty list did not open the file dialog"
dialog=$new
xdotool windowfocus --sync "$dialog"
sleep 1
xdotool type --delay 40 "${names# }"
sleep 0.5
xdotool key Return
wait_gone "$dialog" "the file dialog did not close after Return"

xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key Return  # Start
expected="$caption   4个文件有问题!"
for _ in $(seq 150); do
  [ "$(xdotool getwindowname "$wid")" = "$expected" ] && break
  sleep 0.2
done
[ "$(xdotool getwindowname "$wid")" = "$expected" ] ||
  fail "window title is \"$(xdotool getwindowname "$wid")\", expected \"$expected\""
renamed=$(find "$folder" -name '*WN_' | wc -l)
[ "$renamed" = 4 ] || fail "$renamed of 4 files renamed"
echo "Start renamed 4 files"

before=$(visible)
xdotool key ctrl+z  # the focus is in the list still
wait_for_new "$before" "Ctrl+Z in the list asked nothing"
question=$new
[ "$(xdotool getwindowname "$question")" = "$title" ] ||
  fail "a window \"$(xdotool getwindowname "$question")\" instead of the question"
xdotool windowfocus --sync "$question"
sleep 0.5
before=$(visible)
xdotool key y  # 是(Y)
wait_gone "$question" "the question stayed after Y"
wait_for_new "$before" "no result after the undo"
xdotool windowfocus --sync "$new"
sleep 0.3
xdotool key Return
wait_gone "$new" "the result stayed after Return"

for f in "$originals"/*; do
  cmp -s "$f" "$folder/$(basename "$f")" || fail "$(basename "$f") is not back with its bytes"
done
[ "$(find "$folder" -type f | wc -l)" = 4 ] ||
  fail "left in the folder: $(find "$folder" -name '*WN_' | head -n 3)"
echo "PASSED: Ctrl+Z, Yes: datacheck.exe put all 4 files back under Wine"
