#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine for CTest: wine-run.sh <wine> <program> [args]
# The program's output goes through files, not straight to CTest's pipe: Wine
# starts helper processes (the desktop) that inherit the output and outlive
# the program by seconds, and CTest would wait for them.
#
# Now and then Wine fails to start a program at all under load: it exits
# non-zero before the program has written anything. Only that case is tried
# again; a program that ran and failed is reported as it is.
wine=$1
shift
out=$(mktemp) || exit 1
err=$(mktemp) || exit 1
for attempt in 1 2 3; do
  "$wine" "$@" >"$out" 2>"$err" </dev/null
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ]; then
    break
  fi
  echo "wine-run: $1 exited with $status before writing anything (attempt $attempt)" >&2
done
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $status
