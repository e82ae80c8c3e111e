#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line verifier on a file system that refuses RENAME_NOREPLACE
# (and then hard links), made by failing those system calls with strace. Each
# fallback renames the judged file only, or refuses with its reason.
#
#   tests/cli/rename-fallbacks-strace.sh PATH/TO/datacheck-cli PATH/TO/make-data-header
set -euo pipefail
# shellcheck source=tests/cli/strace-setup.sh
source "$(dirname "$0")/strace-setup.sh" "$@"

# A data file of format 11 with no records (2132 bytes) that belongs under
# XY-<number>.05, written by the tests' one header maker.
make_file() {  # path number
  "$maker" --size expected "$1" XY "$2" 0 0 11
}

# Runs the verifier with the given strace injections; its output goes to $out.
run() {  # injections... -- args...
  local inject=()
  while [ "$1" != "--" ]; do
    [ -z "$1" ] || inject+=(-e "inject=$1")
    shift
  done
  shift
  set +e
  strace -f -qq -o /dev/null "${inject[@]}" "$cli" --journal "$work/journal" "$@" >"$work/out" 2>&1
  status=$?
  set -e
}

cd "$work"

# Without the flag: a hard link and the old name removed.
make_file xy-1001.05 1001
run renameat2:error=EINVAL -- xy-1001.05
[ "$status" -eq 1 ] || fail "link fallback: exit $status"
[ -f XY-1001.05WN_ ] && [ ! -e xy-1001.05 ] || fail "link fallback did not rename: $(ls)"
[ "$(find . -name '.datacheck-*' | wc -l)" -eq 0 ] || fail "link fallback left a name behind"
# The undo goes the same way.
run renameat2:error=EINVAL -- --undo
[ "$status" -eq 0 ] && [ -f xy-1001.05 ] && [ ! -e XY-1001.05WN_ ] || fail "undo by link: $(cat out)"

# Without the flag, the target taken: both stay.
make_file xy-1002.05 1002
echo "there first" >XY-1002.05WN_
run renameat2:error=EINVAL -- xy-1002.05
grep -q "not renamed to .*XY-1002.05WN_: File exists" out || fail "taken target: $(cat out)"
[ "$(cat XY-1002.05WN_)" = "there first" ] && [ -f xy-1002.05 ] || fail "taken target changed"

# Neither the flag nor hard links: no rename at all, with the reason.
make_file xy-1003.05 1003
run renameat2:error=EINVAL link:error=EPERM -- xy-1003.05
grep -q "neither a rename that refuses to replace nor hard links" out || fail "no links: $(cat out)"
[ -f xy-1003.05 ] && [ ! -e XY-1003.05WN_ ] || fail "no links: something moved"

# A second name the user made is a name taken: both stay, with and without
# the flag. Only an undo, whose journal holds the pair, finishes a rename that
# was stopped between link and removal.
for inject in "renameat2:error=EINVAL" ""; do
  rm -f xy-1004.05 XY-1004.05WN_ "$work/journal"
  make_file xy-1004.05 1004
  ln xy-1004.05 XY-1004.05WN_
  run "$inject" -- xy-1004.05
  grep -q "not renamed to .*XY-1004.05WN_: File exists" out || fail "user's link ($inject): $(cat out)"
  [ -f xy-1004.05 ] && [ -f XY-1004.05WN_ ] || fail "user's link ($inject) removed"
  rm XY-1004.05WN_
  run "$inject" -- xy-1004.05
  ln XY-1004.05WN_ xy-1004.05  # as an undo stopped after linking leaves it
  run "$inject" -- --undo
  [ "$status" -eq 0 ] && [ -f xy-1004.05 ] && [ ! -e XY-1004.05WN_ ] ||
    fail "stopped undo ($inject) not finished: $(cat out)"
done

[ "$failures" -eq 0 ] && echo "rename fallbacks: all cases passed"
exit $((failures > 0))
