#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times one `datacheck-cli --dry-run --json` run over a list against the same
# list verified as 4 shards, one after another on this machine, and their
# merge: the shards together do the run's work, so the difference is what
# sharding costs. Then the 4 shards side by side, as an array job runs them
# on one node, and their merge. The merged report must equal the run's, byte
# for byte.
#
#   bench/shards-vs-one-run.sh [FILES=80000] [ROUNDS=3]
#
# The files (folders of various sizes; in each, three files in ten fail and
# one in ten is missing, as make-data-files makes them) are made under
# BENCH_DIR (default /var/tmp) and read on a warm cache. Each round runs both
# ways, in alternating order; it prints the medians of the wall time and of
# the verifier's CPU time (user and system, all its processes) and their
# ratios. The machine's load is printed with them. CLI_ARGS adds
# options to every verifying run (e.g. CLI_ARGS="--jobs 4"); DATACHECK_CLI
# names another verifier binary to time (default: the release build).
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-80000}
rounds=${2:-3}
shards=4

./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target datacheck-cli make-data-files >/dev/null
cli=${DATACHECK_CLI:-build/release/datacheck-cli}
CLI_ARGS=${CLI_ARGS:-}

work=$(mktemp -d -p "${BENCH_DIR:-/var/tmp}" datacheck-shards.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Folders of 1, 2, 3, 5, 8, 13, 21 and 27 eightieths of the files.
bench/make-weighted-tree.sh "$files" "$work"

# The verifier, its CPU time (user and system) added to $work/cpu: on a
# machine shared with other work the CPU time varies less than the wall time.
verifier() {
  /usr/bin/time -a -o "$work/cpu" -f '%U %S' "$cli" "$@" || true
}

seconds() {  # command...: "wall CPU" in seconds
  local start end
  : >"$work/cpu"
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) '{ cpu += $1 + $2 } END { printf "%.4f %.4f\n", ns / 1e9, cpu }' \
    "$work/cpu"
}

one_run() {
  # shellcheck disable=SC2086
  verifier --dry-run --json $CLI_ARGS --list "$work/list.txt" >"$work/one.json"
}

sharded_run() {
  local k reports=()
  for ((k = 0; k < shards; k++)); do
    # shellcheck disable=SC2086
    verifier --dry-run --json $CLI_ARGS --shard "$k/$shards" --list "$work/list.txt" \
      >"$work/shard-$k.json"
    reports+=("$work/shard-$k.json")
  done
  verifier --json --merge "${reports[@]}" >"$work/merged.json"
}

side_by_side() {
  local k reports=()
  for ((k = 0; k < shards; k++)); do
    # shellcheck disable=SC2086
    verifier --dry-run --json $CLI_ARGS --shard "$k/$shards" --list "$work/list.txt" \
      >"$work/shard-$k.json" &
    reports+=("$work/shard-$k.json")
  done
  wait
  verifier --json --merge "${reports[@]}" >"$work/merged.json"
}

# Warm-up: the cache the runs themselves fill; and the merge checked once.
one_run
for way in sharded_run side_by_side; do
  $way
  if ! cmp -s "$work/one.json" "$work/merged.json"; then
    echo "the merged report ($way) differs from the one run's" >&2
    exit 1
  fi
done

for r in $(seq "$rounds"); do
  if ((r % 2 == 1)); then
    seconds one_run >>"$work/one.times"
    seconds sharded_run >>"$work/sharded.times"
    seconds side_by_side >>"$work/side.times"
  else
    seconds side_by_side >>"$work/side.times"
    seconds sharded_run >>"$work/sharded.times"
    seconds one_run >>"$work/one.times"
  fi
done

# median COLUMN: the median of one column of the times.
median() { awk -v c="$1" '{print $c}' | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
echo "files: $files; rounds: $rounds; $(date -u '+%Y-%m-%d %H:%M UTC'); load:$(uptime | sed 's/.*load average://')"
awk -v ow="$(median 1 <"$work/one.times")" -v oc="$(median 2 <"$work/one.times")" \
  -v sw="$(median 1 <"$work/sharded.times")" -v sc="$(median 2 <"$work/sharded.times")" \
  -v bw="$(median 1 <"$work/side.times")" -v bc="$(median 2 <"$work/side.times")" \
  -v n="$shards" -v a="${CLI_ARGS:-}" 'BEGIN {
  printf "%-30s %8s %7s  %8s %7s\n", "", "wall", "ratio", "CPU", "ratio"
  printf "%-30s %6.3f s %7s  %6.3f s %7s\n", "one run" (a == "" ? "" : " (" a ")"), ow, "", oc, ""
  printf "%-30s %6.3f s %6.2fx  %6.3f s %6.2fx\n", n " shards in turn + merge", sw, sw / ow, sc, sc / oc
  printf "%-30s %6.3f s %6.2fx  %6.3f s %6.2fx\n", n " shards side by side + merge", bw, bw / ow, bc, bc / oc
}'
