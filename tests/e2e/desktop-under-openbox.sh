#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of the desktop program under a real window manager (openbox
# on Xvfb, 1280 x 1024), where frames, title bars and placement are the
# manager's:
#   1. the help window, shown and hidden 20 times with the Help button, comes
#      back exactly where it was, also after the user dragged it elsewhere;
#   2. all 2,000 files of a folder with a Chinese name (44-character names),
#      chosen with Ctrl+A in the file dialog, are added and verified;
#   3. with QT_SCALE_FACTOR=2 both windows open wholly on the screen;
#   4. the help window has a dialog's frame (no maximise or resize action),
#      and minimised it comes back with the Help button, normal, where it
#      was, drawn exactly as before (screenshots compared by pixels);
#   5. the progress bar of a long Start clicked with the mouse (the focus in
#      the edit box) is drawn in a colour, not white on the white list;
#   6. two long paths that differ only in their file names read apart: the
#      names stay whole at the right end of their rows.
# With SHOTS_DIR set, the screenshots are kept there.
#
# Usage: desktop-under-openbox.sh PROGRAM MAKE_DATA_HEADER
# Exit 0 passed, 1 failed, 77 skipped (only when no X server or window manager
# can be started).
set -uo pipefail

program=${1:?usage: desktop-under-openbox.sh PROGRAM MAKE_DATA_HEADER}
make_data_header=${2:?usage: desktop-under-openbox.sh PROGRAM MAKE_DATA_HEADER}
# shellcheck source=tests/e2e/x-session.sh
. "$(dirname "$0")/x-session.sh"
# shellcheck source=tests/e2e/wait-for-window.sh
. "$(dirname "$0")/wait-for-window.sh"
require_tools Xvfb openbox xdotool xwininfo xprop xclip import convert compare strace
shots=${SHOTS_DIR:-$work/shots}
mkdir -p "$shots"

width=1280
height=1024
start_x_server "$width" "$height"
start_window_manager
echo "X server on $DISPLAY, $width x $height, window manager openbox"

caption='检查并生成inpw.dat'

# Starts the program with the given environment; sets app_pid and wid.
start_program() {
  env "$@" "$program" >"$work/program.log" 2>&1 &
  app_pid=$!
  wid=$(wait_for_window 20 --onlyvisible --name "^$caption") ||
    fail "the main window did not appear; log: $(cat "$work/program.log")"
  sleep 0.5
}

# The outer frame of a window as "left top right bottom" (inclusive right and
# bottom edges are one less), from its client area and the manager's extents.
frame_of() {
  local x y w h l r t b
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $NF}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $NF}')
  w=$(xwininfo -id "$1" | awk '/Width:/ {print $NF}')
  h=$(xwininfo -id "$1" | awk '/Height:/ {print $NF}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((x + w + ${r:-0})) $((y + h + ${b:-0}))"
}

# Fails unless the frame of window $1 (named $2) lies wholly on the screen.
on_screen() {
  local left top right bottom
  read -r left top right bottom < <(frame_of "$1")
  echo "$2: frame $left,$top to $right,$bottom"
  if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ "$right" -gt "$width" ] || [ "$bottom" -gt "$height" ]; then
    fail "$2 lies partly off the $width x $height screen: $left,$top to $right,$bottom"
  fi
}

# The visible help window's client area position "X,Y", or nothing.
help_position() {
  local help
  help=$(xdotool search --onlyvisible --name '^说明$' 2>/dev/null | head -n 1)
  [ -n "$help" ] || return 0
  xwininfo -id "$help" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x "," y}'
}

help_shown() { [ -n "$(help_position)" ]; }
help_hidden() { [ -z "$(help_position)" ]; }

# Clicks the Help button (client coordinates at the given scale) and waits
# until the help window is shown ($2 = shown) or hidden ($2 = hidden).
click_help() {
  local scale=$1 want=$2
  xdotool mousemove --window "$wid" $((392 * scale)) $((13 * scale)) click 1
  wait_until 5 "help_$want"
  sleep 0.3  # the manager's own moves after mapping
}

# 1. The help window over 20 showings, shown and hidden briskly (a tenth of a
# second apart), as a user clicking Help repeatedly: a window that is placed by
# a guess of its frame then creeps by the title bar's height.
start_program
on_screen "$wid" "main window"
click_help 1 shown
first=$(help_position)
[ -n "$first" ] || fail "the Help button did not show the help window"
positions="$first"
for _ in $(seq 2 20); do
  xdotool mousemove --window "$wid" 392 13 click 1  # hides
  sleep 0.1
  xdotool mousemove --window "$wid" 392 13 click 1  # shows
  sleep 0.1
  positions="$positions $(help_position)"
done
sleep 1
settled=$(help_position)
echo "help window over 20 showings: $positions; settled at $settled"
for p in $positions $settled; do
  [ "$p" = "$first" ] || fail "the help window moved between showings: $positions; settled at $settled"
done
# Dragged by its title bar, then hidden and shown again: where it was left.
help=$(xdotool search --onlyvisible --name '^说明$' | head -n 1)
read -r left top _ _ < <(frame_of "$help")
xdotool mousemove $((left + 60)) $((top + 8)) mousedown 1 sleep 0.2 \
  mousemove $((left + 100)) $((top - 40)) sleep 0.2 mousemove $((left + 160)) $((top - 100)) \
  sleep 0.2 mouseup 1
sleep 0.5
moved=$(help_position)
[ "$moved" != "$first" ] || fail "the help window could not be dragged"
for _ in 1 2 3 4 5; do
  click_help 1 hidden
  click_help 1 shown
  [ "$(help_position)" = "$moved" ] || fail "dragged to $moved, shown again at $(help_position)"
done
echo "dragged to $moved, shown again there 5 times"

# 4. A dialog's frame: not resizable, so no maximise. (openbox gives every
# dialog a minimise button, whatever the window asks for.) Minimised, the
# help window comes back with the Help button, normal and where it was: its
# pixels on the screen are those it had before.
help=$(xdotool search --onlyvisible --name '^说明$' | head -n 1)
actions=$(xprop -id "$help" _NET_WM_ALLOWED_ACTIONS)
case "$actions" in
  *MAXIMIZE* | *RESIZE*) fail "the help window's frame offers maximise or resize: $actions" ;;
esac
read -r left top right bottom < <(frame_of "$help")
import -window root "$shots/help-before-minimise.png"
xdotool windowminimize "$help"
for _ in $(seq 30); do
  [ -z "$(help_position)" ] && break
  sleep 0.1
done
[ -z "$(help_position)" ] || fail "the help window could not be minimised for the test"
click_help 1 shown
[ "$(help_position)" = "$moved" ] ||
  fail "minimised, then Help: the help window is at \"$(help_position)\", not at $moved"
xprop -id "$help" _NET_WM_STATE | grep -q -e HIDDEN -e MAXIMIZED &&
  fail "the help window came back not in its normal state: $(xprop -id "$help" _NET_WM_STATE)"
import -window root "$shots/help-after-minimise.png"
region="$((right - left))x$((bottom - top))+$left+$top"
differing=$(compare -metric AE "$shots/help-before-minimise.png[$region]" \
  "$shots/help-after-minimise.png[$region]" null: 2>&1)
[ "$differing" = 0 ] || fail "the help window, shown again, differs in $differing pixels from before"
echo "minimised and shown again with Help: at $moved, normal, the same $region pixels"
click_help 1 hidden

# 2. A 2,000-file choice: the files of a folder with a Chinese name, chosen
# with Ctrl+A. Each file is 68 bytes longer than its header (XY / 7 / 3 / 0
# records / format 11) asks for, so each fails and the caption counts them all.
data="$work/观测数据"
mkdir "$data"
"$make_data_header" --size expected+68 "$work/template" XY 7 3 0 11
files=2000
for i in $(seq -w 1 "$files"); do
  cp "$work/template" "$data/observation-station-$i-recorded.XY-0007.03"
done
[ "$(find "$data" -type f | wc -l)" = "$files" ] || fail "could not prepare $files files in $data"

xdotool mousemove --window "$wid" 24 13 click 1  # 增加 (Add)
dialog=$(wait_for_window 10 --except "$wid" --onlyvisible --pid "$app_pid") ||
  fail "the Add button did not open the file dialog"
on_screen "$dialog" "file dialog"
sleep 0.5
printf '%s' "$data" | xclip -selection clipboard
xdotool key ctrl+v
sleep 0.3
xdotool key Return  # a typed folder opens it
sleep 1.5
# Click the first file and choose them all.
xdotool mousemove --window "$dialog" 250 75 click 1
sleep 0.3
xdotool key ctrl+a
sleep 1
xdotool key Return  # 打开 (Open)
wait_for_window_gone 30 "$dialog" --onlyvisible --pid "$app_pid" ||
  fail "the file dialog did not close after Return"
# 5. A long Start, clicked with the mouse: the focus stays in the edit box.
# Each open and rename is slowed to make the run last, so that its progress
# bar along the foot of the list can be looked at.
strace -f -qq -p "$app_pid" -e trace=openat,renameat2,rename,linkat \
  -e inject=openat,renameat2,rename,linkat:delay_enter=4000 -o /dev/null &
strace_pid=$!
sleep 1
xdotool mousemove --window "$wid" 152 13 click 1  # 开始 (Start)
client_height=$(xwininfo -id "$wid" | awk '/Height:/ {print $NF}')
wx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $NF}')
wy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $NF}')
bar_colour=""
for _ in $(seq 40); do
  sleep 0.25
  [ "$(xdotool getwindowname "$wid")" != "$caption" ] && break
  import -window root "$shots/progress-bar.png"
  # The bar's 4 pixels above the list's lower edge, near its left end.
  bar_colour=$(convert "$shots/progress-bar.png" -crop "1x1+$((wx + 12))+$((wy + client_height - 4))" \
    -depth 8 txt:- | awk 'NR == 2 {print $3}')
  # White before the bar shows; the groove's grey while its fill has not yet
  # reached this pixel: look again.
  case "$bar_colour" in
    "#FFFFFF" | "") ;;
    *) [ $((16#${bar_colour:5:2})) -gt $((16#${bar_colour:1:2} + 40)) ] && break ;;
  esac
done
kill "$strace_pid" 2>/dev/null
wait "$strace_pid" 2>/dev/null
echo "progress bar pixel during the run: ${bar_colour:-none}"
case "$bar_colour" in
  "" | "#FFFFFF") fail "no coloured progress bar during a long Start clicked with the mouse" ;;
esac
r=$((16#${bar_colour:1:2}))
b=$((16#${bar_colour:5:2}))
[ "$b" -gt $((r + 40)) ] || fail "the progress bar is not drawn in the highlight's blue: $bar_colour"
expected="$caption   ${files}个文件有问题!"
title=$(wait_for_title 30 "$wid" "$expected") ||
  fail "window title is \"$title\", expected \"$expected\""
echo "entries added from a $files-file choice and verified: caption \"$title\""
stop_program

# 6. Two long paths that differ only in their names, typed into the file
# dialog: their rows differ, and each row has its name at its right end.
long="$work/$(printf 'observation-station-%s/' north-west central-plain statistics)"
mkdir -p "$long"
start_program
xdotool mousemove --window "$wid" 24 13 click 1  # 增加 (Add)
dialog=""
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -v "^$wid\$" | head -n 1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "the Add button did not open the file dialog"
sleep 0.5
printf '"%s" "%s"' "${long}XY~0234.05" "${long}XY~0235.05" | xclip -selection clipboard
xdotool key ctrl+v
sleep 0.3
xdotool key Return
sleep 1
import -window root "$shots/long-paths.png"
# The list's rows of text: lines of the list (below its header) with dark pixels.
wx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $NF}')
wy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $NF}')
ww=$(xwininfo -id "$wid" | awk '/Width:/ {print $NF}')
list_top=$((wy + 25 + 24))
mapfile -t rows < <(convert "$shots/long-paths.png" -crop "$((ww - 40))x100+$((wx + 24))+$list_top" \
  -colorspace gray -threshold 50% -depth 8 txt:- |
  awk -F'[,: ]+' 'NR > 1 && /#000000/ {dark[$2] = 1} END {for (y in dark) print y}' | sort -n |
  awk 'NR == 1 || $1 != last + 1 {if (NR > 1) print start, last; start = $1} {last = $1} END {print start, last}')
[ "${#rows[@]}" = 2 ] || fail "expected two rows of text in the list, found ${#rows[@]}: ${rows[*]}"
read -r top1 bottom1 <<<"${rows[0]}"
read -r top2 _ <<<"${rows[1]}"
row_height=$((bottom1 - top1 + 1))
row1="$((ww - 40))x$row_height+$((wx + 24))+$((list_top + top1))"
row2="$((ww - 40))x$row_height+$((wx + 24))+$((list_top + top2))"
differing=$(compare -metric AE "$shots/long-paths.png[$row1]" "$shots/long-paths.png[$row2]" null: 2>&1)
[ "$differing" != 0 ] || fail "two long paths with different names look the same in the list"
# Text reaches the right end of each row: the file name, not cut off.
for row in "$row1" "$row2"; do
  right_dark=$(convert "$shots/long-paths.png[$row]" -gravity east -crop 40x+0+0 -colorspace gray \
    -threshold 50% -format '%[fx:mean]' info:)
  awk -v m="$right_dark" 'BEGIN {exit !(m < 1)}' || fail "a row's right end is empty: the name is not shown whole"
done
echo "two long paths read apart: rows differ in $differing pixels, names at the right ends"
stop_program

# 3. At scale 2 the designed place lies half below the screen.
start_program QT_SCALE_FACTOR=2
on_screen "$wid" "main window at scale 2"
click_help 2 shown
help=$(xdotool search --onlyvisible --name '^说明$' | head -n 1)
[ -n "$help" ] || fail "the Help button did not show the help window at scale 2"
on_screen "$help" "help window at scale 2"
stop_program

echo "PASSED: end-to-end run under openbox"
