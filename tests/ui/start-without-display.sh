#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# start-without-display.sh DATACHECK VERSION
#
# The desktop program where no display can be reached: it says so in one line
# on standard error, naming datacheck-cli, and ends with exit status 2 (not
# Qt's abort); --help and --version answer on standard output all the same.
set -uo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# NAME | ENVIRONMENT (beyond no DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) | ARGUMENT | STATUS | OUTPUT (first line) | ERROR LINE
cases=(
  "no display at all||
    |2||datacheck: no display to open the window on; datacheck-cli verifies without one"
  "an X display that is not there|QT_QPA_PLATFORM=xcb DISPLAY=:97|
    |2||datacheck: no display to open the window on; datacheck-cli verifies without one"
  "a Wayland display that is not there|QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=$work WAYLAND_DISPLAY=none|
    |2||datacheck: no display to open the window on; datacheck-cli verifies without one"
  "arguments are still ignored||--dry-run
    |2||datacheck: no display to open the window on; datacheck-cli verifies without one"
  "--help without a display||--help
    |0|Usage: datacheck|"
  "-h without a display||-h
    |0|Usage: datacheck|"
  "--version without a display||--version
    |0|datacheck $version|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name environment argument status output error <<<"${case//$'\n'    /}"
  read -ra settings <<<"$environment"
  arguments=()
  [ -n "$argument" ] && arguments=("$argument")
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" \
    timeout 60 "$program" "${arguments[@]}" >"$work/out" 2>"$work/err" </dev/null
  got=$?
  problems=()
  [ "$got" -eq "$status" ] || problems+=("exit status $got, not $status")
  if [ -n "$output" ]; then
    [ "$(head -n 1 "$work/out")" = "$output" ] || problems+=("standard output does not start with '$output'")
  else
    [ ! -s "$work/out" ] || problems+=("standard output is not empty")
  fi
  if [ -n "$error" ]; then
    [ "$(cat "$work/err")" = "$error" ] || problems+=("standard error is not the one line '$error'")
  else
    [ ! -s "$work/err" ] || problems+=("standard error is not empty")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name"
  else
    failures=$((failures + 1))
    echo "FAILED: $name: $(IFS=';'; echo "${problems[*]}")"
    echo "  standard output:"; sed 's/^/    /' "$work/out"
    echo "  standard error:"; sed 's/^/    /' "$work/err"
  fi
done
[ "$failures" -eq 0 ]
