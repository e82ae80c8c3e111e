#!/bin/sh
# Runs a Windows program under Wine for CTest: wine-run.sh <wine> <program> [args]
# The program's output goes through files, not straight to CTest's pipe: Wine
# starts helper processes (the desktop) that inherit the output and outlive
# the program by seconds, and CTest would wait for them.
wine=$1
shift
out=$(mktemp) || exit 1
err=$(mktemp) || exit 1
"$wine" "$@" >"$out" 2>"$err" </dev/null
status=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $status
