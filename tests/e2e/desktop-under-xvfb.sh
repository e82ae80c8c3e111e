#!/usr/bin/env bash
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
skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*"
  if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
    import -display "$DISPLAY" -window root "$work/screen.png" 2>/dev/null &&
      echo "screen at failure: $work/screen.png (kept)"
    keep=1
  fi
  exit 1
}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed, no X server can be started (tools/install-deps.sh installs it)"
done
[ -x "$program" ] || { echo "FAILED: no program at $program"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/datacheck-e2e.XXXXXX")
keep=0
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

# A free display: Xvfb picks the number and writes it to the file descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
export DISPLAY=":$(head -n 1 "$work/display")"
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
wid=$(timeout 20 xdotool search --sync --name "^$caption\$" | head -n 1)
[ -n "$wid" ] || fail "the main window \"$caption\" did not appear; log: $(cat "$work/program.log")"
echo "main window $wid: $(xdotool getwindowname "$wid")"

# No window manager runs: give the window the focus directly, then type.
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key Tab     # from the edit box to the list
sleep 0.3
xdotool key Return  # Start on the empty list: the file dialog opens
dialog=""
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -v "^$wid\$" | head -n 1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "Enter in the empty list did not open the file dialog"
echo "file dialog $dialog: $(xdotool getwindowname "$dialog")"
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 20 "$file"
sleep 0.3
xdotool key Return  # confirm the typed name
for _ in $(seq 50); do
  xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -q "^$dialog\$" || break
  sleep 0.1
done
xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -q "^$dialog\$" &&
  fail "the file dialog did not close after Return"

# Back in the main window, the focus is in the list again: Enter runs Start.
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key Return
expected="$caption   1个文件有问题!"
title=""
for _ in $(seq 100); do
  title=$(xdotool getwindowname "$wid")
  [ "$title" = "$expected" ] && break
  sleep 0.1
done
[ "$title" = "$expected" ] || fail "window title is \"$title\", expected \"$expected\""
echo "window title: $title"

[ -e "$file" ] && fail "$file was not renamed"
[ -f "$file""WS_-68" ] || fail "no file $file""WS_-68; folder holds: $(ls "$data")"
echo "renamed on disk: $(ls "$data")"
echo "PASSED: end-to-end run in a real X server"
