#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of datacheck.exe under Wine in a real X server, driven as a
# person would: the program starts in a folder with a Chinese name, Tab to the
# list, Enter on the empty list opens the file dialog there, the names of three
# data files and of one file that does not exist are typed and confirmed, Enter
# runs Start; then the window title must carry the summary, the files must be
# renamed on disk, and an existing target must keep its contents.
#
#   desktop-under-wine.sh <wine launcher> <datacheck.exe>
#
# It uses the X server of DISPLAY and the prefix of WINEPREFIX when they are
# set (as tools/test-windows.sh does), else starts its own. With
# DATACHECK_SCREENSHOT=FILE it saves the main window after the run there (with
# its frame when a window manager draws one).
# Exit 0 passed, 1 failed, 77 skipped (no X server can be started).
set -uo pipefail
wine=$1
program=$(realpath "$2")

# shellcheck source=tests/windows/wine-prefix.sh
. "$(dirname "$0")/wine-prefix.sh"
# shellcheck source=tests/e2e/x-session.sh
. "$(dirname "$0")/../e2e/x-session.sh"
# shellcheck source=tests/e2e/wait-for-window.sh
. "$(dirname "$0")/../e2e/wait-for-window.sh"
require_tools xdotool
cleanup_more() { drop_wine_prefix; }

if [ -z "${DISPLAY:-}" ]; then
  require_tools Xvfb
  start_x_server 1024 768
fi
use_wine_prefix "$work/prefix"
echo "X server on $DISPLAY, Wine prefix $WINEPREFIX"

# The data files are written by the host's make-data-header.
# shellcheck source=tests/windows/data-header-maker.sh
source "$(dirname "$0")/data-header-maker.sh" "$work"
folder="$work/观测 数据"
mkdir -p "$folder"
"$maker" --size expected+68 "$folder/XY-07.3" XY 7 3 0 11 || fail "no data file"  # 68 bytes too many
"$maker" --size expected "$folder/XY~777.05" XY 777 0 1 9 || fail "no data file"   # wrong name, and
printf 'keep' >"$folder/XY~0777.05WN_"                                            # its target exists
"$maker" --size expected "$folder/XY~0235.05" XY 235 0 1 9 || fail "no data file"  # passes

# Started in the Chinese folder: Qt's file dialog opens in the working folder.
(cd "$folder" && exec "$wine" "$program") >"$work/program.log" 2>&1 &
app_pid=$!
caption='检查并生成inpw.dat'
wid=$(wait_for_window 60 --name "^$caption\$") ||
  fail "the main window \"$caption\" did not appear ($(why_no_window "$app_pid"))"
echo "main window $wid: $(xdotool getwindowname "$wid")"

# No window manager runs: give the window the focus directly, then type.
before=$(xdotool search --onlyvisible --name '.' 2>/dev/null)  # the dialog is the new one
xdotool windowfocus --sync "$wid"
sleep 1
xdotool key Tab     # from the edit box to the list
sleep 0.5
xdotool key Return  # Start on the empty list: the file dialog opens
dialog=$(wait_for_window 30 --except "$before" --onlyvisible --name '.') ||
  fail "Enter in the empty list did not open the file dialog"
echo "file dialog $dialog: $(xdotool getwindowname "$dialog")"
xdotool windowfocus --sync "$dialog"
sleep 1
# Several names at once, one of a file that does not exist.
xdotool type --delay 40 '"XY-07.3" "XY~777.05" "XY~0235.05" "gone.05"'
sleep 0.5
xdotool key Return  # confirm the typed names
wait_for_window_gone 20 "$dialog" --onlyvisible --name '.' ||
  fail "the file dialog did not close after Return"

# Back in the main window, the focus is in the list again: Enter runs Start.
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key Return
expected="$caption   2个文件有问题!"
title=$(wait_for_title 30 "$wid" "$expected") ||
  fail "window title is \"$title\", expected \"$expected\""
echo "window title: $title"

names=$(cd "$folder" && LC_ALL=C ls -A | paste -sd'|')
[ "$names" = "XY-07.3WS_-68|XY~0235.05|XY~0777.05WN_|XY~777.05" ] ||
  fail "names on disk: $names"
[ "$(cat "$folder/XY~0777.05WN_")" = keep ] || fail "the existing target was replaced"
echo "on disk: $names"

if [ -n "${DATACHECK_SCREENSHOT:-}" ]; then
  sleep 0.5
  import -display "$DISPLAY" -frame -window "$wid" "$DATACHECK_SCREENSHOT" &&
    echo "screenshot: $DATACHECK_SCREENSHOT"
fi
echo "PASSED: datacheck.exe end to end under Wine"
