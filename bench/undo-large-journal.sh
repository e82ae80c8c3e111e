#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `datacheck-cli --undo` of the last run (three renames) at the end of a
# journal of LINES lines (about 190 bytes each), and reports its peak memory
# (/usr/bin/time -v). Each round starts from a fresh copy of the journal; the
# figures are the median of the rounds.
#
#   bench/undo-large-journal.sh [LINES=1000000] [ROUNDS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
rounds=${2:-5}

cmake --preset release >/dev/null
cmake --build --preset release --target datacheck-cli make-journal >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
build/release/make-journal "$work/journal.master" "$lines" "$work/files"
echo "journal: $(wc -l <"$work/journal.master") lines, $(du -m "$work/journal.master" | cut -f1) MB"

for r in $(seq "$rounds"); do
  rm -rf "$work/files" "$work/journal.jsonl" "$work/journal.jsonl.1"
  mkdir "$work/files"
  build/release/make-journal "$work/journal.jsonl" "$lines" "$work/files" >/dev/null
  sync
  /usr/bin/time -v -o "$work/time$r" build/release/datacheck-cli --undo \
    --journal "$work/journal.jsonl" >"$work/out$r" 2>"$work/err$r" || true
  grep -c '^restored' "$work/out$r" >"$work/restored$r" || true
done

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
seconds=$(for r in $(seq "$rounds"); do
  awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,t,":"); s=0; for(i=1;i<=n;i++) s=s*60+t[i]; print s}' "$work/time$r"
done | median)
peak=$(for r in $(seq "$rounds"); do
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time$r"
done | median)
echo "undo of the last run: median ${seconds} s, peak ${peak} KB over $rounds rounds;" \
  "files restored per round: $(cat "$work"/restored* | tr '\n' ' ')"
