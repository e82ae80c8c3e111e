#!/usr/bin/env bash
# Times `datacheck-cli --dry-run` against the floor program (one stat, one open,
# one 4 KiB read, one close per file) on N data files with a warm cache.
# hyperfine runs both in each round, rounds alternate; the ratio is that of the
# medians over all rounds. Also reports the verifier's peak memory.
#
#   bench/cli-vs-floor.sh [N=100000] [ROUNDS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-100000}
rounds=${2:-5}

./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target datacheck-cli floor-read make-data-files >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/make-data-files "$work/files" "$n"
list="$work/files/list.txt"
cli="build/release/datacheck-cli --dry-run --list $list"
floor="build/release/floor-read $list"

for r in $(seq "$rounds"); do
  hyperfine --style none --warmup 1 --runs 3 --ignore-failure \
    --export-csv "$work/round$r.csv" "$cli" "$floor" >/dev/null
done

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
cli_median=$(for f in "$work"/round*.csv; do awk -F, 'NR==2 {print $4}' "$f"; done | median)
floor_median=$(for f in "$work"/round*.csv; do awk -F, 'NR==3 {print $4}' "$f"; done | median)
peak_kib=$( { /usr/bin/time -f '%M' $cli >/dev/null; } 2>&1 | tail -n 1 || true)

awk -v n="$n" -v c="$cli_median" -v f="$floor_median" -v m="$peak_kib" 'BEGIN {
  printf "files:              %d\n", n
  printf "datacheck-cli:      %.3f s (median)\n", c
  printf "floor:              %.3f s (median)\n", f
  printf "ratio:              %.2fx\n", c / f
  printf "peak memory (RSS):  %.1f MiB\n", m / 1024
}'
