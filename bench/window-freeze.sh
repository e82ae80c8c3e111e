#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The longest pause of the window's event loop during a Start
# (bench/ui_freeze.cpp), over FILES fresh data files on the local disk and over
# SHARE_FILES behind bench/latency_fs.cpp (1 ms before every lookup, open and
# read, as on a share far away), and during the undo of a Start over the
# share's files, and while the Add dialog opens and lists the local folder and
# the share's folder. The share's run is stopped with Esc after SHARE_MS
# milliseconds (0: it runs to the end). Each round makes fresh files
# (a run renames those that fail) and runs each program once per case, in
# alternating order; prints every round's line and the machine's load.
#
#   bench/window-freeze.sh [FILES=100000] [SHARE_FILES=2000] [ROUNDS=3] [SHARE_MS=10000]
#
# BEFORE names another bench-ui-freeze binary (an earlier build) to run in the
# same rounds. Files are made under BENCH_DIR (default /var/tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-100000}
share_files=${2:-2000}
rounds=${3:-3}
share_ms=${4:-10000}

cmake --preset release >/dev/null
cmake --build --preset release --target bench-ui-freeze make-data-files latency-fs >/dev/null
programs=(build/release/bench-ui-freeze)
names=(after)
if [ -n "${BEFORE:-}" ]; then
  programs=("$BEFORE" "${programs[@]}")
  names=(before "${names[@]}")
fi

work=$(mktemp -d -p "${BENCH_DIR:-/var/tmp}" datacheck-freeze.XXXXXX)
mounted=""
cleanup() {
  if [ -n "$mounted" ]; then fusermount3 -u "$mounted" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/far" "$work/share" "$work/state"
build/release/latency-fs "$work/far" "$work/share"
mounted="$work/share"
export QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$work/state"

# One measurement: fresh files, then the program's line.
measure() {
  local program=$1 case=$2
  if [ "$case" = local ] || [ "$case" = add-local ]; then
    rm -rf "$work/local"
    build/release/make-data-files "$work/local" "$files" >/dev/null
    sync
    if [ "$case" = add-local ]; then
      "$program" add "$work/local"
    else
      "$program" "$work/local/list.txt"
    fi
  else
    rm -rf "$work/far/set"
    build/release/make-data-files "$work/far/set" "$share_files" >/dev/null
    sync
    sed "s#^$work/far/#$work/share/#" "$work/far/set/list.txt" >"$work/share-list.txt"
    if [ "$case" = add-share ]; then
      "$program" add "$work/share/set"
    elif [ "$case" = undo ]; then
      "$program" "$work/share-list.txt" undo
    else
      "$program" "$work/share-list.txt" "$share_ms"
    fi
  fi
}

echo "load: $(uptime)"
for round in $(seq "$rounds"); do
  for case in local share undo add-local add-share; do
    order=("${!programs[@]}")
    if ((round % 2 == 0)); then
      mapfile -t order < <(printf "%s\n" "${order[@]}" | tac)
    fi
    for i in "${order[@]}"; do
      echo "round $round, $case, ${names[$i]}: $(measure "${programs[$i]}" "$case")"
    done
  done
done
echo "load: $(uptime)"
