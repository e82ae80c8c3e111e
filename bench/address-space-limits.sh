#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs datacheck-cli with its default settings (renaming, with a journal) over
# FILES data files under every address-space limit (ulimit -v) from FROM MiB to
# TO MiB in STEP MiB steps, each on a fresh copy of the files, and prints per
# limit: the exit status, the report's length in lines, the files renamed and
# the journal's lines. An abort (134) or a run without report is a fault.
#
#   bench/address-space-limits.sh [FILES=5000] [FROM=32] [TO=1024] [STEP=16]
#
# DATACHECK_CLI names another verifier binary (default: the release build); a
# sanitizer build cannot run under such limits at all.
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-5000}
from=${2:-32}
to=${3:-1024}
step=${4:-16}

if [ -z "${DATACHECK_CLI:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target datacheck-cli make-data-files >/dev/null
fi
cli=${DATACHECK_CLI:-build/release/datacheck-cli}
make_files=${MAKE_DATA_FILES:-build/release/make-data-files}

work=$(mktemp -d -p "${BENCH_DIR:-/var/tmp}" datacheck-limits.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$make_files" "$work/template" "$files" >/dev/null
sed "s#^$work/template/#$work/run/#" "$work/template/list.txt" >"$work/list.txt"

printf '%10s %6s %14s %9s %14s  %s\n' "limit MiB" exit "report lines" renamed "journal lines" "last words"
faults=0
for ((mb = from; mb <= to; mb += step)); do
  rm -rf "$work/run" "$work/journal"
  cp -a "$work/template" "$work/run"
  status=0
  (ulimit -v $((mb * 1024)) && exec "$cli" --journal "$work/journal" --list "$work/list.txt") \
    >"$work/out" 2>"$work/err" || status=$?
  lines=$(wc -l <"$work/out")
  renamed=$(find "$work/run" -name '*W[NS]_*' | wc -l)
  journal=$( [ -f "$work/journal" ] && wc -l <"$work/journal" || echo 0)
  words=$( (grep -v '^$' "$work/err" || true) | tail -n 1 | cut -c1-60)
  printf '%10d %6d %14d %9d %14d  %s\n' "$mb" "$status" "$lines" "$renamed" "$journal" "$words"
  if [ "$status" -ge 128 ] && [ "$status" -ne 130 ] && [ "$status" -ne 143 ]; then
    faults=$((faults + 1))
  elif [ "$mb" -ge 64 ] && { [ "$status" -gt 3 ] || [ "$lines" -eq 0 ]; }; then
    faults=$((faults + 1))
  fi
done
echo "limits with an abort, or without a complete report from 64 MiB up: $faults"
