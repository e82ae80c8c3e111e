#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A run killed at chosen system calls (strace delivers SIGKILL there), then
# finished by --resume, gives the report and the names on disk of one run
# that was never cut, and --undo then puts every name back. The cuts: before
# and after renames, before a journal or checkpoint write, in the middle of a
# rename's fallback (after the link, after moving the old name aside), a torn
# last journal line, a resume killed in turn, and a resume started while the
# stopped run still renames.
#
#   tests/cli/resume-cuts.sh PATH/TO/datacheck-cli PATH/TO/make-data-header
set -euo pipefail
# shellcheck source=tests/cli/strace-setup.sh
source "$(dirname "$0")/strace-setup.sh" "$@"

# Three folders of files that pass, bear a wrong name or size, or have an
# unknown format; the list names some twice, some missing, and names that
# the run's own renames create (before and after the rename).
make_tree() {
  local dir=$1 i
  mkdir -p "$dir/a" "$dir/b" "$dir/c"
  for i in $(seq 1000 1059); do
    local folder
    folder=$dir/$(printf 'a\nb\nc' | sed -n "$((i % 3 + 1))p")
    case $((i % 5)) in
      0) "$maker" --size expected "$folder/XY-$i.05" XY "$i" 05 0 11 ;;
      1) "$maker" --size expected "$folder/xy-$i.05" XY "$i" 05 0 11 ;;
      2) "$maker" --size expected+7 "$folder/XY-$i.05" XY "$i" 05 0 11 ;;
      3) "$maker" --size expected-3 "$folder/xy~$i.05" XY "$i" 05 1 9 ;;
      4) "$maker" "$folder/XY-$i.05" XY "$i" 05 0 12 ;;
    esac
  done
}

cd "$work"
make_tree pristine
{
  echo "tree/b/XY-1006.05WN_"  # made by a rename only later
  (cd pristine && find . -type f | sort | sed 's|^\./|tree/|')
  echo "tree/a/gone"
  echo "tree/b/xy-1001.05"      # twice: renamed away by then
  echo "tree/b/XY-1001.05WN_"   # made by an earlier rename
  echo "tree/c/XY-1002.05"
} >list

listing() { (cd tree && find . -type f -printf '%p %s\n' | sort); }
fresh() { rm -rf tree ./*.checkpoint-* journal; cp -a pristine tree; }

fresh
"$cli" --quiet --journal one-journal --list list >one.txt 2>/dev/null && one_status=0 || one_status=$?
listing >one.ls
[ "$one_status" -eq 1 ] || fail "the one run ended $one_status"

# Runs the verifier under strace with `injections`, killed where they say;
# `resume` set: a resume killed in turn. A cut that came too late is told.
resume=()
cut() {  # injections...
  local inject=() fault
  for fault in "$@"; do inject+=(-e "inject=$fault"); done
  strace -f -qq -o /dev/null "${inject[@]}" "$cli" --quiet --journal journal --list list \
    "${resume[@]}" "${extra[@]}" >/dev/null 2>&1 || true
  ! grep -qs '"finished"' journal || fail "cut at $* came after the run's end"
}

resume_and_compare() {  # name [undo status]
  local status=0 undo_status=0
  "$cli" --quiet --resume --journal journal --list list "${extra[@]}" >resumed.txt \
    2>resumed.err || status=$?
  [ "$status" -eq "$one_status" ] || fail "$1: resumed run ended $status: $(cat resumed.err)"
  cmp -s resumed.txt one.txt ||
    fail "$1: report differs: $(diff one.txt resumed.txt | head -n 4)"
  [ "$(listing)" = "$(cat one.ls)" ] || fail "$1: names differ: $(diff one.ls <(listing) | head -n 4)"
  "$cli" --undo --journal journal >undo.txt 2>&1 || undo_status=$?
  [ "$undo_status" -eq "${2:-0}" ] || fail "$1: undo ended $undo_status: $(tail -n 3 undo.txt)"
  [ "$(listing)" = "$(cd pristine && find . -type f -printf '%p %s\n' | sort)" ] ||
    fail "$1: names after the undo differ"
  [ -z "$(find tree -name '.datacheck-*')" ] || fail "$1: a private name is left"
}

extra=()
for k in 1 4 13; do
  fresh; cut "renameat2:signal=KILL:when=$k"
  resume_and_compare "killed before rename $k"
  fresh; cut "renameat2:signal=KILL:when=$k"
  resume=(--resume); cut "renameat2:signal=KILL:when=2"; resume=()
  resume_and_compare "resume killed in turn after rename $k"
done
for k in 2 9 25; do
  fresh; cut "write:signal=KILL:when=$k"
  resume_and_compare "killed before write $k"
  fresh; cut "statx:signal=KILL:when=$((k * 3))"
  resume_and_compare "killed before look-up $((k * 3))"
done
for k in 1 6; do
  fresh; cut renameat2:error=EINVAL "rename:signal=KILL:when=$k"
  resume_and_compare "killed after the fallback's link $k"
  fresh; cut renameat2:error=EINVAL "unlink:signal=KILL:when=$k"
  resume_and_compare "killed after the fallback moved name $k aside"
done

# The last line torn: the intent of a rename never made, cut in its middle.
fresh; cut "renameat2:signal=KILL:when=5"
size=$(stat -c %s journal)
last=$(tail -n 1 journal | wc -c)
truncate -s $((size - last / 2)) journal
# The undo cannot tell what the torn line held: it says so, and ends with 1.
resume_and_compare "torn last line" 1
grep -q "1 line of the rename journal after the run's start cannot be read" undo.txt ||
  fail "torn last line: the undo did not tell of it: $(cat undo.txt)"

# JSON, and a stop by signal with its own report.
extra=(--json)
fresh
"$cli" --quiet --journal one-journal --list list --json >one.txt 2>/dev/null || true
fresh
strace -f -qq -o /dev/null -e inject=renameat2:delay_enter=100000 \
  "$cli" --quiet --journal journal --list list --json >stopped.json 2>/dev/null &
pid=$!
sleep 1
kill -TERM "$(pgrep -P "$pid")"
wait "$pid" || true
grep -q '"stopped": true' stopped.json || fail "the stop came too late: $(tail -c 200 stopped.json)"
resume_and_compare "stopped by SIGTERM"

# Resumed at once while the stopped run still finishes its file at hand (its
# rename held up for 2 s): the resume waits for it before reading the journal.
fresh
strace -f -qq -o /dev/null -e inject=renameat2:delay_enter=2000000 \
  "$cli" --quiet --journal journal --list list --json >/dev/null 2>&1 &
pid=$!
sleep 1
kill -TERM "$(pgrep -P "$pid")"
# A resume stopped while it waits ends as a stop, having touched nothing.
status=0
timeout --preserve-status -s TERM 0.3 "$cli" --quiet --resume --journal journal --list list --json \
  >/dev/null 2>waited.err || status=$?
[ "$status" -eq 143 ] || fail "a resume stopped while waiting ended $status: $(cat waited.err)"
grep -q "stopped by signal 15 while waiting; nothing checked" waited.err ||
  fail "a resume stopped while waiting did not say so: $(cat waited.err)"
resume_and_compare "resumed while the stopped run still renames"
wait "$pid" || true
grep -q "waiting for the run over this list that is still going to end" resumed.err ||
  fail "the resume did not wait for the stopped run: $(cat resumed.err)"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
