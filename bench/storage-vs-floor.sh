#!/usr/bin/env bash
# Times `datacheck-cli --dry-run` against the floor program (one stat, one open,
# one 4 KiB read, one close per file, one file after another) where users keep
# their data, and prints the three ratios side by side:
#
#   share  a folder behind bench/latency_fs.cpp: 1 ms before every lookup, open
#          and read, as on a share far away (SHARE_FILES files)
#   cold   FILES files on the local disk, page cache dropped before every run
#          (needs root; otherwise reported as not measured)
#   warm   the same FILES files, page cache warm
#
# Each round runs both programs once per case, in alternating order; the ratio
# is that of the medians over the rounds. Also reports the verifier's peak
# memory on the warm FILES files.
#
#   bench/storage-vs-floor.sh [SHARE_FILES=2000] [FILES=100000] [ROUNDS=3]
#
# DATACHECK_CLI names another verifier binary to time (default: the release
# build); CLI_ARGS adds options to it (e.g. CLI_ARGS="--jobs 4"). The files are
# made under BENCH_DIR (default /var/tmp), which must be on a disk, not tmpfs.
set -euo pipefail
cd "$(dirname "$0")/.."
share_files=${1:-2000}
files=${2:-100000}
rounds=${3:-3}

./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target datacheck-cli floor-read make-data-files latency-fs \
  >/dev/null
cli=${DATACHECK_CLI:-build/release/datacheck-cli}
CLI_ARGS=${CLI_ARGS:-}
floor=build/release/floor-read

work=$(mktemp -d -p "${BENCH_DIR:-/var/tmp}" datacheck-bench.XXXXXX)
mounted=""
cleanup() {
  [ -n "$mounted" ] && fusermount3 -u "$mounted" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

build/release/make-data-files "$work/local" "$files" >/dev/null
build/release/make-data-files "$work/far" "$share_files" >/dev/null
mkdir "$work/share"
build/release/latency-fs "$work/far" "$work/share"
mounted="$work/share"
sed "s#^$work/far/#$work/share/#" "$work/far/list.txt" >"$work/share-list.txt"

can_drop=false
if [ -w /proc/sys/vm/drop_caches ]; then
  can_drop=true
fi
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

# Wall time of one run in seconds; the verifier's exit status says what it found.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

# times/<case>.<program>: one line per round.
mkdir "$work/times"
run_case() {  # case list cold? round
  local name=$1 list=$2 cold=$3 round=$4 order
  if ((round % 2)); then order="floor cli"; else order="cli floor"; fi
  for program in $order; do
    if [ "$cold" = yes ]; then drop_caches; fi
    # Only the share's own latency counts: its folder underneath stays warm.
    if [ "$name" = share ]; then "$floor" "$work/far/list.txt" >/dev/null; fi
    if [ "$program" = cli ]; then
      # shellcheck disable=SC2086
      seconds "$cli" --dry-run $CLI_ARGS --list "$list" >>"$work/times/$name.cli"
    else
      seconds "$floor" "$list" >>"$work/times/$name.floor"
    fi
  done
}

# Warm-up: the warm case starts from a cache the runs themselves filled.
"$floor" "$work/local/list.txt" >/dev/null
"$floor" "$work/share-list.txt" >/dev/null
for r in $(seq "$rounds"); do
  run_case share "$work/share-list.txt" no "$r"
  if $can_drop; then run_case cold "$work/local/list.txt" yes "$r"; fi
  run_case warm "$work/local/list.txt" no "$r"
done
# shellcheck disable=SC2086
peak_kib=$( { /usr/bin/time -f '%M' "$cli" --dry-run $CLI_ARGS --list "$work/local/list.txt" \
  >/dev/null; } 2>&1 | tail -n 1 || true)

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
fastest() { sort -g | head -n 1; }
line() {  # case label count goal
  local name=$1 label=$2 count=$3 goal=$4
  if [ ! -s "$work/times/$name.cli" ]; then
    printf '%-22s %8s  %-38s %-38s %7s  %s\n' "$label" "$count" "not measured (needs root)" "" "" "$goal"
    return
  fi
  local fm fb cm cb
  fm=$(median <"$work/times/$name.floor"); fb=$(fastest <"$work/times/$name.floor")
  cm=$(median <"$work/times/$name.cli"); cb=$(fastest <"$work/times/$name.cli")
  awk -v l="$label" -v n="$count" -v fm="$fm" -v fb="$fb" -v cm="$cm" -v cb="$cb" -v g="$goal" \
    'BEGIN { printf "%-22s %8d  %8.3f s (fastest %8.3f s)    %8.3f s (fastest %8.3f s)    %6.2fx  %s\n",
             l, n, fm, fb, cm, cb, cm / fm, g }'
}

echo "rounds: $rounds; verifier: $cli --dry-run ${CLI_ARGS:-}"
printf '%-22s %8s  %-38s %-38s %7s  %s\n' case files "floor, median" "datacheck-cli, median" ratio goal
line share "1 ms share" "$share_files" "<= 0.10x"
line cold "cold cache" "$files" "<= 0.50x"
line warm "warm cache" "$files" "<= 0.70x"
awk -v m="$peak_kib" -v n="$files" 'BEGIN { printf "peak memory (RSS), %d files, warm: %.1f MiB\n", n, m / 1024 }'
