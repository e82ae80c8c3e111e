# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the end-to-end scripts, sourced after they set `program`: a
# temporary work folder, the failure and skip exits, a private Xvfb display and
# (on request) a window manager, all taken down again on exit.
#
#   require_tools TOOL...          skip unless every tool is installed
#   start_x_server WIDTH HEIGHT    a free display that answers a client,
#                                  exported as DISPLAY
#   start_window_manager           openbox on that display
#   fail MESSAGE / skip MESSAGE    exit 1 (screen kept) / exit 77

: "${program:?set program before sourcing x-session.sh}"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*"
  if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
    import -display "$DISPLAY" -window root "$work/screen.png" 2>/dev/null &&
      echo "screen at failure: $work/screen.png (kept)"
    keep=1
  fi
  [ -s "$work/program.log" ] && echo "program output: $(cat "$work/program.log")"
  exit 1
}

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (tools/install-deps.sh installs it)"
  done
  [ -x "$program" ] || { echo "FAILED: no program at $program"; exit 1; }
}

work=$(mktemp -d "${TMPDIR:-/tmp}/datacheck-e2e.XXXXXX")
keep=0
xvfb_pid=""
wm_pid=""
app_pid=""
stop_program() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    app_pid=""
  fi
}
# A script that starts more (a Wine server, say) defines cleanup_more.
cleanup() {
  stop_program
  if declare -F cleanup_more >/dev/null; then cleanup_more; fi
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

# A free display: Xvfb picks the number and writes it to the file descriptor.
start_x_server() {
  require_tools Xvfb xdpyinfo
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  # Once in a full run a program started at once could not connect to the
  # display that Xvfb had announced: a client that gets an answer proves it.
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the X server on $DISPLAY answers no client: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
}

start_window_manager() {
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || skip "openbox did not start: $(tail -n 3 "$work/openbox.log")"
    sleep 0.1
  done
}
