#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of the safety net of Start in the desktop program, under a
# real window manager (openbox on Xvfb):
#   1. Start over a folder of files with wrong names renames them all; Ctrl+Z
#      in the list asks, Yes puts every file back under its old name with the
#      same bytes, and a box tells how it went;
#   2. Ctrl+Z with a journal that holds no run says so in a box and renames
#      nothing;
#   3. when the journal cannot be opened, Start asks first: No renames
#      nothing, Yes renames without a journal;
#   4. two Starts over two folders, Ctrl+Z undoes the second, and the first
#      is picked from the list of the journal's runs and undone; a check
#      renames nothing; the results saved after a Start are byte for byte
#      datacheck-cli's report for the same files.
#
# Usage: undo-under-openbox.sh PROGRAM MAKE_DATA_HEADER CLI
# With DATACHECK_SHOTS=FOLDER the screen is saved there while each box shows.
# Exit 0 passed, 1 failed, 77 skipped (only when no X server or window manager
# can be started).
set -uo pipefail

program=${1:?usage: undo-under-openbox.sh PROGRAM MAKE_DATA_HEADER CLI}
make_data_header=${2:?usage: undo-under-openbox.sh PROGRAM MAKE_DATA_HEADER CLI}
cli=${3:?usage: undo-under-openbox.sh PROGRAM MAKE_DATA_HEADER CLI}
# shellcheck source=tests/e2e/x-session.sh
. "$(dirname "$0")/x-session.sh"
require_tools Xvfb openbox xdotool xwininfo xclip cmp

start_x_server 1280 1024
start_window_manager
sleep 1.5  # a window mapped while openbox still starts may stay unmapped
echo "X server on $DISPLAY, window manager openbox"

caption='检查并生成inpw.dat'
title='用于特定数据大小检查'  # the caption of the program's message boxes

shot() {
  [ -n "${DATACHECK_SHOTS:-}" ] || return 0
  import -display "$DISPLAY" -window root "$DATACHECK_SHOTS/$1.png" && echo "screenshot: $1.png"
}

# Starts the program with its journal below state folder $1; sets app_pid and wid.
start_program() {
  XDG_STATE_HOME=$1 "$program" >"$work/program.log" 2>&1 &
  app_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^$caption" | head -n 1)
  [ -n "$wid" ] || fail "the main window did not appear; log: $(cat "$work/program.log")"
  sleep 0.5
}

# The program's visible message box, or nothing.
message_box() {
  xdotool search --all --onlyvisible --pid "$app_pid" --name "^$title\$" 2>/dev/null | head -n 1
}

# Waits until a message box shows; sets box.
wait_for_box() {
  box=""
  for _ in $(seq 100); do
    box=$(message_box)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box: $1"
  sleep 0.5  # drawn
}

# Answers the box $box with key $1. A box that follows at once may get the
# same window id, so it is not waited for by id: the checks after tell.
answer_box() {
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key "$1"
  sleep 1
}

# Chooses every file of folder $1 with the Add button: their full paths,
# quoted, in the file-name box.
add_files() {
  xdotool mousemove --window "$wid" 24 13 click 1  # 增加 (Add)
  local dialog="" names="" f
  for _ in $(seq 100); do
    dialog=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -v "^$wid\$" | head -n 1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "the Add button did not open the file dialog"
  sleep 1
  for f in "$1"/*; do names="$names \"$f\""; done
  printf '%s' "${names# }" | xclip -selection clipboard
  xdotool key ctrl+a ctrl+v
  sleep 0.5
  xdotool key Return  # 打开 (Open)
  for _ in $(seq 300); do
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -q "^$dialog\$" || return 0
    sleep 0.1
  done
  fail "the file dialog did not close after Return"
}

# Waits for the caption $1, or a message box.
wait_for_caption() {
  local now=""
  for _ in $(seq 300); do
    now=$(xdotool getwindowname "$wid")
    [ "$now" = "$1" ] && return 0
    [ -n "$(message_box)" ] && return 0
    sleep 0.1
  done
  fail "window title is \"$now\", expected \"$1\""
}

# Clicks Start and waits for the caption $1, or a message box.
start_and_wait_for() {
  xdotool mousemove --window "$wid" 152 13 click 1  # 开始 (Start)
  wait_for_caption "$1"
}

# Ctrl+Z with the keyboard focus in the list.
undo_key() {
  xdotool windowactivate --sync "$wid" 2>/dev/null
  xdotool mousemove --window "$wid" 200 300 click 1  # below the entries: the list takes the focus
  sleep 0.3
  xdotool key ctrl+z
}

# 1. Files whose names their headers do not ask for, in a folder with a
# Chinese name; each is kept aside to compare the bytes afterwards.
data="$work/观测数据 旧名"
originals="$work/originals"
mkdir -p "$data" "$originals"
files=24
for i in $(seq 1 "$files"); do
  name="站点$i-observation-recorded-$(printf '%03d' "$i").dat"
  "$make_data_header" --size expected "$data/$name" XY $((100 + i)) 3 "$i" 11 ||
    fail "could not write $name"
  cp "$data/$name" "$originals/$name"
done
start_program "$work/state"
add_files "$data"
start_and_wait_for "$caption   ${files}个文件有问题!"
renamed=$(find "$data" -name '*WN_' | wc -l)
[ "$renamed" = "$files" ] || fail "$renamed of $files files renamed"
echo "Start renamed all $files files"

undo_key
wait_for_box "Ctrl+Z in the list asked nothing"
shot undo-question
answer_box y  # 是(Y)
wait_for_box "no result after the undo"
shot undo-result
answer_box Return
for f in "$originals"/*; do
  cmp -s "$f" "$data/$(basename "$f")" || fail "$(basename "$f") is not back with its bytes"
done
[ "$(find "$data" -type f | wc -l)" = "$files" ] ||
  fail "left in the folder: $(find "$data" -name '*WN_' | head -n 3)"
echo "Ctrl+Z, Yes: all $files files back under their old names, same bytes"
stop_program

# 2. A journal with no run in it.
start_program "$work/state-empty"
undo_key
wait_for_box "Ctrl+Z with an empty journal said nothing"
shot undo-nothing
answer_box Return
[ "$(xdotool getwindowname "$wid")" = "$caption" ] || fail "the caption changed"
echo "Ctrl+Z with no run in the journal: a box, nothing changed"
stop_program

# 3. A file stands where the journal's folder goes.
mkdir -p "$work/state-blocked" "$work/one"
: >"$work/state-blocked/datacheck"
"$make_data_header" --size expected "$work/one/wrong-name.dat" XY 7 3 0 11 || fail "no data file"
start_program "$work/state-blocked"
add_files "$work/one"
start_and_wait_for "$caption   1个文件有问题!"
wait_for_box "Start did not ask about the journal"
shot journal-cannot-open
answer_box n  # 否(N)
sleep 0.5
[ -f "$work/one/wrong-name.dat" ] || fail "No renamed the file"
[ "$(xdotool getwindowname "$wid")" = "$caption" ] || fail "No changed the caption"
start_and_wait_for "$caption   1个文件有问题!"
wait_for_box "Start did not ask about the journal again"
answer_box y
wait_for_caption "$caption   1个文件有问题!"
[ -f "$work/one/XY-07.3WN_" ] || fail "Yes did not rename the file: $(ls "$work/one")"
echo "journal cannot open: No renamed nothing, Yes renamed without a journal"
stop_program

# The program's visible window titled $1, or nothing.
titled_window() {
  xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -n 1
}

# Waits until a window titled $1 shows; sets dialog.
wait_for_dialog() {
  dialog=""
  for _ in $(seq 100); do
    dialog=$(titled_window "$1")
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no window \"$1\": $2"
  sleep 0.5  # drawn
}

# Opens the toolbar's popup menu and takes the item of accelerator $1.
popup_item() {
  xdotool windowactivate --sync "$wid" 2>/dev/null
  xdotool mousemove --window "$wid" 188 13 click 3  # the toolbar between 开始 and 清空
  sleep 0.5
  xdotool key "$1"
}

# Files named wrong in folder $1, $2 of them from number $3 on.
wrong_files() {
  mkdir -p "$1"
  for i in $(seq "$3" $(($3 + $2 - 1))); do
    "$make_data_header" --size expected "$1/观测-$i.dat" XY "$i" 3 0 11 || fail "no data file $i"
  done
}

# 4. Two runs, undone one after the other: the second with Ctrl+Z, the first
# picked from the list of runs.
first="$work/第一次 观测"
second="$work/第二次 观测"
wrong_files "$first" 3 201
wrong_files "$second" 2 301
start_program "$work/state-runs"
add_files "$first"
start_and_wait_for "$caption   3个文件有问题!"
xdotool mousemove --window "$wid" 224 13 click 1  # 清空 (Clear)
sleep 0.3
add_files "$second"
start_and_wait_for "$caption   3个文件有问题!   2个文件有问题!"
[ "$(find "$first" "$second" -name '*WN_' | wc -l)" = 5 ] || fail "the two Starts did not rename 5 files"

undo_key
wait_for_box "Ctrl+Z asked nothing after two runs"
answer_box y
wait_for_box "no result after undoing the second run"
answer_box Return
[ "$(find "$second" -name '*WN_' | wc -l)" = 0 ] || fail "Ctrl+Z left the second run's names"
[ "$(find "$first" -name '*WN_' | wc -l)" = 3 ] || fail "Ctrl+Z touched the first run"
echo "Ctrl+Z undid the second run only"

popup_item l  # 选择撤销的运行(&L)
wait_for_dialog 改名记录里的运行 "the popup item did not list the runs"
shot run-list
xdotool key End  # the oldest run: the first
sleep 0.3
xdotool key Return  # 撤销(U)
wait_for_box "picking the first run asked nothing"
shot run-list-question
answer_box y
wait_for_box "no result after undoing the first run"
answer_box Return
[ "$(find "$first" "$second" -name '*WN_' | wc -l)" = 0 ] || fail "the first run's names stayed"
for i in 201 202 203; do
  [ -f "$first/观测-$i.dat" ] || fail "观测-$i.dat is not back"
done
echo "the first run, picked from the list, undone"

# A check over the second folder's entries renames nothing.
before=$(wc -c <"$work/state-runs/datacheck/journal.jsonl")
popup_item k  # 只检查不改名(&K)
wait_for_caption "$caption   3个文件有问题!   2个文件有问题!   2个文件有问题!   (只检查，未改名)"
shot check-only
[ "$(find "$second" -name '*WN_' | wc -l)" = 0 ] || fail "the check renamed files"
[ "$(wc -c <"$work/state-runs/datacheck/journal.jsonl")" = "$before" ] || fail "the check wrote to the journal"
echo "a check renamed nothing and wrote no journal"

# The folder dialog of the Add-folder item, looked at and cancelled.
popup_item f  # 增加文件夹(&F)
wait_for_dialog 增加文件夹里的文件 "the popup item opened no folder dialog"
shot add-folder
xdotool key Escape
sleep 0.5

# The results saved after a Start against datacheck-cli's report of a run
# over the same files (put back again by its own undo).
"$cli" --journal "$work/cli.jsonl" "$second"/* >"$work/cli-report.txt"
[ $? = 1 ] || fail "datacheck-cli did not report failed files"
"$cli" --undo --journal "$work/cli.jsonl" >/dev/null 2>&1 || fail "datacheck-cli --undo failed"
start_and_wait_for "$caption   3个文件有问题!   2个文件有问题!   2个文件有问题!   (只检查，未改名)   2个文件有问题!"
xdotool mousemove --window "$wid" 200 300 click 1  # the list takes the focus
sleep 0.3
xdotool key ctrl+s
wait_for_dialog 保存结果 "Ctrl+S opened no save dialog"
shot save-results
printf '%s' "$work/report.txt" | xclip -selection clipboard
xdotool key ctrl+a ctrl+v
sleep 0.5
xdotool key Return  # 保存(S)
for _ in $(seq 100); do
  [ -s "$work/report.txt" ] && break
  sleep 0.1
done
cmp "$work/cli-report.txt" "$work/report.txt" ||
  fail "the saved results differ from datacheck-cli's: $(diff "$work/cli-report.txt" "$work/report.txt" | head -n 5)"
echo "the saved results are datacheck-cli's report, byte for byte"
stop_program

echo "PASSED: Start's undo, the list of runs, a check and the saved results under openbox"
