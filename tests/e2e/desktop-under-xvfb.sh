#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of the desktop program in a real X server, driven as a person
# would: Tab to the list, Enter on the empty list opens the file dialog, type
# the path of a prepared data file and confirm, Enter runs Start; then the
# window title must carry the summary and the file must be renamed on disk.
#
# Usage: desktop-under-xvfb.sh PROGRAM MAKE_DATA_HEADER
# Exit 0 passed, 1 failed, 77 skipped (only when no X server can be started).
set -uo pipefail

program=${1:?usage: desktop-under-xvfb.sh PROGRAM MAKE_DATA_HEADER}
make_data_header=${2:?usage: desktop-under-xvfb.sh PROGRAM MAKE_DATA_HEADER}
# shellcheck source=tests/e2e/x-session.sh
. "$(dirname "$0")/x-session.sh"
# shellcheck source=tests/e2e/wait-for-window.sh
. "$(dirname "$0")/wait-for-window.sh"
require_tools Xvfb xdotool
start_x_server 1024 768
echo "X server on $DISPLAY"

# A data file whose size is 68 bytes more than its header asks for: header
# XY / 7 / 3 / 0 records / format 11 wants 2132 bytes under the name XY-07.3.
data="$work/data"
mkdir "$data"
file="$data/XY-07.3"
"$make_data_header" --size expected+68 "$file" XY 7 3 0 11
[ "$(stat -c %s "$file")" = 2200 ] || fail "could not prepare $file"

# The program as a person starts it: no arguments, its own locale.
"$program" >"$work/program.log" 2>&1 &
app_pid=$!
caption='检查并生成inpw.dat'
wid=$(wait_for_window 20 --name "^$caption\$") ||
  fail "the main window \"$caption\" did not appear; log: $(cat "$work/program.log")"
echo "main window $wid: $(xdotool getwindowname "$wid")"

# No window manager runs: give the window the focus directly, then type.
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key Tab     # from the edit box to the list
sleep 0.3
xdotool key Return  # Start on the empty list: the file dialog opens
dialog=$(wait_for_window 10 --except "$wid" --onlyvisible --pid "$app_pid") ||
  fail "Enter in the empty list did not open the file dialog"
echo "file dialog $dialog: $(xdotool getwindowname "$dialog")"
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 20 "$file"
sleep 0.3
xdotool key Return  # confirm the typed name
wait_for_window_gone 5 "$dialog" --onlyvisible --pid "$app_pid" ||
  fail "the file dialog did not close after Return"

# Back in the main window, the focus is in the list again: Enter runs Start.
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key Return
expected="$caption   1个文件有问题!"
title=$(wait_for_title 10 "$wid" "$expected") ||
  fail "window title is \"$title\", expected \"$expected\""
echo "window title: $title"

[ -e "$file" ] && fail "$file was not renamed"
[ -f "$file""WS_-68" ] || fail "no file $file""WS_-68; folder holds: $(ls "$data")"
echo "renamed on disk: $(ls "$data")"
echo "PASSED: end-to-end run in a real X server"
