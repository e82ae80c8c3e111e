#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `datacheck-cli --dry-run` against the floor program (one stat, one open,
# one 4 KiB read, one close per file, one file after another) where users keep
# their data, with each reader (DATACHECK_READER: threads, uring), and prints
# the ratios side by side, with the CPU time of the verifier's judging thread
# (its main thread) and of the whole process:
#
#   share  a folder behind bench/latency_fs.cpp: 1 ms before every lookup, open
#          and read, as on a share far away (SHARE_FILES files)
#   cold   FILES files on the local disk, page cache dropped before every run
#          (needs root; otherwise reported as not measured)
#   warm   the same FILES files, page cache warm
#   2 cpus the same, every program confined to 2 processors (taskset -c
#          TWO_CPUS, default 0,1), as a batch task given 2 of a node's
#   large  LARGE_FILES files in 100 folders, page cache warm (when LARGE_FILES
#          is given and not 0: the files take a few minutes to make), and each
#          reader's time per file there against the warm case's
#
# Each round runs the floor and each reader once per case, in alternating
# order; the ratio is that of the medians over the rounds, for the wall time
# and for the whole process's CPU time. Also reports each program's peak
# memory (RSS, the median over the rounds), and the machine's load.
#
#   bench/storage-vs-floor.sh [SHARE_FILES=2000] [FILES=100000] [ROUNDS=3] [LARGE_FILES=0]
#
# DATACHECK_CLI names another verifier binary to time (default: the release
# build); CLI_ARGS adds options to it (e.g. CLI_ARGS="--jobs 4"); READERS
# chooses the readers (default "threads uring"); BEFORE_CLI adds an earlier
# build to the same rounds; CASES chooses the cases (default "share cold warm
# two", and large when LARGE_FILES is given). The files are
# made under BENCH_DIR (default /var/tmp), which must be on a disk, not tmpfs.
set -euo pipefail
cd "$(dirname "$0")/.."
share_files=${1:-2000}
files=${2:-100000}
rounds=${3:-3}
large_files=${4:-0}
two_cpus=${TWO_CPUS:-0,1}

./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target datacheck-cli floor-read make-data-files latency-fs \
  >/dev/null
cli=${DATACHECK_CLI:-build/release/datacheck-cli}
CLI_ARGS=${CLI_ARGS:-}
READERS=${READERS:-threads uring}
# BEFORE_CLI: an earlier build to time in the same rounds (shown as "before").
if [ -n "${BEFORE_CLI:-}" ]; then READERS="before $READERS"; fi
floor=build/release/floor-read

work=$(mktemp -d -p "${BENCH_DIR:-/var/tmp}" datacheck-bench.XXXXXX)
mounted=""
cleanup() {
  if [ -n "$mounted" ]; then fusermount3 -u "$mounted" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

build/release/make-data-files "$work/local" "$files" >/dev/null
build/release/make-data-files "$work/far" "$share_files" >/dev/null
if ((large_files > 0)); then
  for k in $(seq 100); do
    build/release/make-data-files "$work/large/$k" $((large_files / 100)) >/dev/null
    cat "$work/large/$k/list.txt" >>"$work/large-list.txt"
  done
fi
mkdir "$work/share"
build/release/latency-fs "$work/far" "$work/share"
mounted="$work/share"
sed "s#^$work/far/#$work/share/#" "$work/far/list.txt" >"$work/share-list.txt"
# Files just made are slower to read while the kernel writes them back.
sync

can_drop=false
if [ -w /proc/sys/vm/drop_caches ]; then
  can_drop=true
fi
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

# One run: "wall main-thread-CPU process-CPU" in seconds and its peak RSS in
# KiB. The main thread's time is sampled (schedstat) while it runs; the
# process's CPU time and peak come from time(1).
exec {nap}<> <(:)
seconds() {
  local start end pid child="" judge=0 stat rest
  start=$(date +%s%N)
  /usr/bin/time -o "$work/cpu" -f '%U %S %M' "$@" >/dev/null 2>&1 &
  pid=$!
  while [ -z "$child" ] && kill -0 "$pid" 2>/dev/null; do
    child=$(pgrep -P "$pid" || true)
  done
  while [ -n "$child" ] && read -r stat 2>/dev/null <"/proc/$child/task/$child/schedstat"; do
    judge=${stat%% *}
    read -r -t 0.01 -u "$nap" rest || true
  done
  wait "$pid" || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v j="$judge" -v c="$(tail -n 1 "$work/cpu")" \
    'BEGIN { split(c, t, " "); printf "%.4f %.4f %.4f %d\n", ns / 1e9, j / 1e9, t[1] + t[2], t[3] }'
}

# times/<case>.<program>: one line per round.
mkdir "$work/times"
run_case() {  # case list cold? round [processors]
  local name=$1 list=$2 cold=$3 round=$4 order confine=()
  if [ -n "${5:-}" ]; then confine=(taskset -c "$5"); fi
  # shellcheck disable=SC2086
  order="floor $READERS"
  # shellcheck disable=SC2086
  if ((round % 2 == 0)); then order=$(printf '%s\n' $order | tac | tr '\n' ' '); fi
  for program in $order; do
    if [ "$cold" = yes ]; then drop_caches; fi
    # Only the share's own latency counts: its folder underneath stays warm.
    if [ "$name" = share ]; then "$floor" "$work/far/list.txt" >/dev/null; fi
    # The cold case's dropped caches took the large tree too: warm it again.
    if [ "$name" = large ] && [ "$program" = "${order%% *}" ]; then "$floor" "$list" >/dev/null; fi
    if [ "$program" = floor ]; then
      seconds "${confine[@]}" "$floor" "$list" >>"$work/times/$name.floor"
    elif [ "$program" = before ]; then
      # shellcheck disable=SC2086
      seconds "${confine[@]}" "$BEFORE_CLI" --dry-run $CLI_ARGS --list "$list" >>"$work/times/$name.before"
    else
      # shellcheck disable=SC2086
      DATACHECK_READER=$program seconds "${confine[@]}" "$cli" --dry-run $CLI_ARGS --list "$list" \
        >>"$work/times/$name.$program"
    fi
  done
}

# Warm-up: the warm case starts from a cache the runs themselves filled.
"$floor" "$work/local/list.txt" >/dev/null
"$floor" "$work/share-list.txt" >/dev/null
if ((large_files > 0)); then "$floor" "$work/large-list.txt" >/dev/null; fi
cases=" ${CASES:-share cold warm two large} "
wanted() { [[ $cases == *" $1 "* ]]; }
for r in $(seq "$rounds"); do
  if wanted share; then run_case share "$work/share-list.txt" no "$r"; fi
  if $can_drop && wanted cold; then run_case cold "$work/local/list.txt" yes "$r"; fi
  if wanted warm; then run_case warm "$work/local/list.txt" no "$r"; fi
  if wanted two; then run_case two "$work/local/list.txt" no "$r" "$two_cpus"; fi
  if ((large_files > 0)) && wanted large; then run_case large "$work/large-list.txt" no "$r"; fi
done

# median COLUMN: the median of one column of the times.
median() { awk -v c="$1" '{print $c}' | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
line() {  # case label count goal
  local name=$1 label=$2 count=$3 goal=$4 reader
  if ! wanted "$name"; then
    return
  fi
  if [ ! -s "$work/times/$name.floor" ]; then
    printf '%-12s %8s  %s\n' "$label" "$count" "not measured (needs root)"
    return
  fi
  local fm fc
  fm=$(median 1 <"$work/times/$name.floor")
  fc=$(median 3 <"$work/times/$name.floor")
  printf '%-12s %8d  %-8s %8.3f s %14s %8.3f s %9s %7.1f MiB  %s\n' "$label" "$count" floor \
    "$fm" "" "$fc" "" "$(median 4 <"$work/times/$name.floor" | awk '{print $1 / 1024}')" ""
  for reader in $READERS; do
    awk -v l="$label" -v n="$count" -v r="$reader" -v fm="$fm" -v fc="$fc" -v g="$goal" \
      -v w="$(median 1 <"$work/times/$name.$reader")" -v j="$(median 2 <"$work/times/$name.$reader")" \
      -v c="$(median 3 <"$work/times/$name.$reader")" -v m="$(median 4 <"$work/times/$name.$reader")" \
      'BEGIN { cr = fc > 0 ? sprintf("%6.2fx", c / fc) : "     -";
               printf "%-12s %8d  %-8s %8.3f s %6.2fx  %7.3f s %8.3f s %s %7.1f MiB  %s\n",
               l, n, r, w, w / fm, j, c, cr, m / 1024, g }'
  done
}

echo "rounds: $rounds; verifier: $cli --dry-run ${CLI_ARGS:-}; $(date -u '+%Y-%m-%d %H:%M UTC'); load:$(uptime | sed 's/.*load average://')"
printf '%-12s %8s  %-8s %10s %7s  %9s %10s %7s %11s  %s\n' case files reader "wall" ratio "judge CPU" \
  "CPU" ratio "peak" goal
line share "1 ms share" "$share_files" "<= 0.06x"
line cold "cold cache" "$files" "<= 0.25x"
line warm "warm cache" "$files" "<= 0.40x, CPU <= 1.4x"
line two "2 cpus" "$files" "<= 0.75x"
if ((large_files > 0)) && wanted large; then
  line large "100 folders" "$large_files" "<= 0.45x"
  # Linear in the list: the time per file in the large tree against the warm case's.
  for reader in $READERS; do
    awk -v r="$reader" -v lw="$(median 1 <"$work/times/large.$reader")" -v ln="$large_files" \
      -v ww="$(median 1 <"$work/times/warm.$reader")" -v wn="$files" \
      'BEGIN { lp = lw / ln * 1e6; wp = ww / wn * 1e6;
               printf "%-12s %8s  %-8s %8.2f us per file against %.2f us warm: %5.2fx  <= 1.15x\n",
               "per file", "", r, lp, wp, lp / wp }'
  done
fi
