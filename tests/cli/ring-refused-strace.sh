#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The verifier where the kernel refuses an io_uring ring (seccomp, a disabled
# ring: made by failing io_uring_setup with strace) and where it has no ring
# with the flags asked first (a kernel before 5.19): the outcome is the
# threads reader's, entry for entry, and in the second case a ring without the
# flags reads.
#
#   tests/cli/ring-refused-strace.sh PATH/TO/datacheck-cli PATH/TO/make-data-header
set -euo pipefail
# shellcheck source=tests/cli/strace-setup.sh
source "$(dirname "$0")/strace-setup.sh" "$@"
cd "$work"

# Passing, wrong name, wrong size, listed twice, missing, a folder.
"$maker" --size expected XY-2001.05 XY 2001 0 0 11
"$maker" --size expected xy-2002.05 XY 2002 0 0 11
"$maker" --size expected+7 XY-2003.05 XY 2003 0 0 11
mkdir XY-2004.05
printf '%s\n' XY-2001.05 xy-2002.05 XY-2003.05 xy-2002.05 XY-2009.05 XY-2004.05 >list.txt

DATACHECK_READER=threads "$cli" --dry-run --list list.txt >threads.out 2>&1 || true

# Runs the verifier under strace with at most one injection; the output goes to $name.out,
# the traced io_uring_setup calls to $name.trace.
run() {  # name [injection]
  local inject=()
  [ -z "${2:-}" ] || inject=(-e "inject=$2")
  strace -f -qq -o "$1.trace" -e trace=io_uring_setup "${inject[@]}" \
    "$cli" --dry-run --list list.txt >"$1.out" 2>&1 || true
}

run plain
if ! grep -q 'io_uring_setup(.*) = [0-9]' plain.trace; then
  echo "SKIPPED: no io_uring ring can be set up here"
  exit 0
fi
cmp -s threads.out plain.out || fail "the ring: $(diff threads.out plain.out)"

run refused io_uring_setup:error=EPERM
cmp -s threads.out refused.out || fail "ring refused: $(diff threads.out refused.out)"

run old_kernel io_uring_setup:error=EINVAL:when=1
cmp -s threads.out old_kernel.out || fail "ring without flags: $(diff threads.out old_kernel.out)"
grep -q 'io_uring_setup(.*flags=0,.*) = [0-9]' old_kernel.trace ||
  fail "no ring without the flags was set up: $(cat old_kernel.trace)"

# The runs must have judged something: the wrong name and size are reported.
if ! grep -q 'WN_' threads.out || ! grep -q 'WS_' threads.out; then
  fail "no findings: $(cat threads.out)"
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "ok"
