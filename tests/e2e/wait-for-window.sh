# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the end-to-end scripts: waiting for what a program shows on the X
# display. Each asks again every tenth of a second until it holds or the
# seconds are up. Windows are searched again and again rather than with
# `xdotool search --sync`: Wine's short-lived windows can vanish in the middle
# of one search, which then stops with an X error.
#
#   wait_until SECONDS COMMAND...     true as soon as COMMAND succeeds
#   wait_for_window SECONDS [--except "WID..."] SEARCH...
#                                     prints the first window (by number) that
#                                     `xdotool search SEARCH...` finds, other
#                                     than the excepted; false when none came
#   wait_for_window_gone SECONDS WID SEARCH...
#                                     true once that search no longer finds WID
#   wait_for_title SECONDS WID TITLE  true once WID's caption is TITLE; prints
#                                     the caption it had last
#   why_no_window PID                 for a failure's message: whether the
#                                     program PID (a job of this shell) still
#                                     runs, and the captions on the display

wait_until() {
  local tries=$(($1 * 10))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Sets found_window to the first window the search finds that is not in the
# list EXCEPT.
find_window() {  # EXCEPT SEARCH...
  local except=" $1 " wid
  shift
  found_window=""
  while read -r wid; do
    case "$except" in
      *" $wid "*) ;;
      *) found_window=$wid; return 0 ;;
    esac
  done < <(xdotool search "$@" 2>/dev/null | sort)
  return 1
}

wait_for_window() {
  local seconds=$1 except=""
  shift
  if [ "${1:-}" = --except ]; then
    except=$(echo "$2" | tr '\n' ' ')
    shift 2
  fi
  wait_until "$seconds" find_window "$except" "$@" || return 1
  echo "$found_window"
}

window_absent() {  # WID SEARCH...
  local wid=$1
  shift
  ! xdotool search "$@" 2>/dev/null | grep -qx "$wid"
}

wait_for_window_gone() {
  local seconds=$1
  shift
  wait_until "$seconds" window_absent "$@"
}

title_is() {  # WID TITLE
  window_title=$(xdotool getwindowname "$1" 2>/dev/null)
  [ "$window_title" = "$2" ]
}

wait_for_title() {
  local status=0
  wait_until "$1" title_is "$2" "$3" || status=1
  echo "$window_title"
  return "$status"
}

why_no_window() {  # PID
  local state="the program still runs" captions
  if ! kill -0 "$1" 2>/dev/null; then
    wait "$1"
    state="the program ended with status $?"
  fi
  captions=$(xdotool search --name '.' 2>/dev/null | while read -r wid; do
    xdotool getwindowname "$wid" 2>/dev/null
  done | sort -u | tr '\n' '|')
  echo "$state; captions on the display: ${captions:-none}"
}
