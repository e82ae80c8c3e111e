# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the tests that run the verifier under strace: sets `cli` and
# `maker` (the verifier and the header maker, made absolute), `work` (a
# temporary folder removed on exit) and `fail`, which counts into `failures`.
# Where strace cannot trace, the test ends here as SKIPPED.
#
#   source strace-setup.sh PATH/TO/datacheck-cli PATH/TO/make-data-header
# shellcheck disable=SC2034  # used by the sourcing test
cli=$(realpath "$1")
# shellcheck disable=SC2034
maker=$(realpath "$2")
# LeakSanitizer cannot work under ptrace.
export ASAN_OPTIONS=detect_leaks=0

if ! strace -f -o /dev/null true 2>/dev/null; then
  echo "SKIPPED: strace cannot trace here"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
