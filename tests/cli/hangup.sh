#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGHUP (the terminal closed) stops a run as SIGTERM does: the renames made
# so far are reported, the program ends with 129 (128 + 1), and an undo puts
# every name back. strace slows each rename so that the signal comes mid-run.
#
#   tests/cli/hangup.sh PATH/TO/datacheck-cli PATH/TO/make-data-header
set -euo pipefail
# shellcheck source=tests/cli/strace-setup.sh
source "$(dirname "$0")/strace-setup.sh" "$@"

# A data file of format 11 with no records (2132 bytes) that belongs under
# XY-<number>.05, written by the tests' one header maker.
make_file() {  # path number
  "$maker" --size expected "$1" XY "$2" 0 0 11
}

mkdir "$work/files"
for i in $(seq 1000 1019); do
  make_file "$work/files/xy-$i.05" "$i"
done
before=$(cd "$work/files" && ls)

strace -f -o /dev/null -e inject=renameat2:delay_enter=200000 \
  "$cli" --quiet --journal "$work/journal.jsonl" "$work"/files/*.05 \
  >"$work/out" 2>"$work/err" &
pid=$!
sleep 1.5
kill -HUP "$(pgrep -P "$pid")"  # the verifier, strace's child
set +e
wait "$pid"
status=$?
set -e

[ "$status" -eq 129 ] || fail "status $status, not 129"
grep -q 'stopped by signal 1;' "$work/err" || fail "no stop reported: $(cat "$work/err")"
grep -q 'renamed to' "$work/out" || fail "no report of the renames made: $(head -3 "$work/out")"
grep -q '^unchecked' "$work/out" || fail "every file was reached: the signal came too late"

"$cli" --undo --journal "$work/journal.jsonl" >"$work/undo" 2>&1 || fail "undo: $(cat "$work/undo")"
[ "$(cd "$work/files" && ls)" = "$before" ] || fail "names differ after the undo"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
