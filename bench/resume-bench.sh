#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a run cut at 80 % and finished by --resume against one whole run over
# the same list: the resume must not judge again what the cut run's last
# checkpoint holds. The run is killed (SIGKILL) once its journal has grown to
# 80 % of the whole run's; the resumed report must equal the whole run's.
#
#   bench/resume-bench.sh [FILES=1000000] [ROUNDS=3]
#
# The files (folders of various sizes; in each, three files in ten fail and
# are renamed or not, one in ten is missing, as make-data-files makes them)
# are made under BENCH_DIR (default /var/tmp) and read on a warm cache; each
# round undoes its renames afterwards, untimed. Each round times the whole
# run, then the cut run's resume; it prints the medians of the wall times,
# their ratio and how far the cut run got, with the machine's load.
# DATACHECK_CLI names another verifier binary (default: the release build).
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-1000000}
rounds=${2:-3}

cmake --preset release >/dev/null
cmake --build --preset release --target datacheck-cli make-data-files >/dev/null
cli=${DATACHECK_CLI:-build/release/datacheck-cli}

work=$(mktemp -d -p "${BENCH_DIR:-/var/tmp}" datacheck-resume.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Folders of 1, 2, 3, 5, 8, 13, 21 and 27 eightieths of the files.
bench/make-weighted-tree.sh "$files" "$work"

now() { date +%s%N; }
undo() {  # journal
  "$cli" --undo --journal "$1" >/dev/null 2>&1 || true
}

wholes=() resumes=() reached=()
for ((round = 1; round <= rounds; round++)); do
  rm -f "$work"/whole.jsonl* "$work"/cut.jsonl*
  start=$(now)
  "$cli" --quiet --journal "$work/whole.jsonl" --list "$work/list.txt" >"$work/whole.txt" || true
  end=$(now)
  wholes+=($((end - start)))
  whole_size=$(stat -c %s "$work/whole.jsonl")
  undo "$work/whole.jsonl"

  "$cli" --quiet --journal "$work/cut.jsonl" --list "$work/list.txt" >/dev/null &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    size=$(stat -c %s "$work/cut.jsonl" 2>/dev/null || echo 0)
    if [ "$size" -ge $((whole_size * 8 / 10)) ]; then
      kill -KILL "$pid"
      break
    fi
    sleep 0.01
  done
  wait "$pid" 2>/dev/null || true
  judged=$(grep -o '"checkpoint":[0-9]*' "$work/cut.jsonl" | tail -n 1 | cut -d: -f2)
  reached+=("$(awk -v j="${judged:-0}" -v n="$(wc -l <"$work/list.txt")" 'BEGIN { printf "%.1f", 100 * j / n }')")

  start=$(now)
  "$cli" --quiet --resume --journal "$work/cut.jsonl" --list "$work/list.txt" \
    >"$work/resumed.txt" || true
  end=$(now)
  resumes+=($((end - start)))
  cmp -s "$work/whole.txt" "$work/resumed.txt" || {
    echo "round $round: the resumed report differs from the whole run's" >&2
    exit 1
  }
  undo "$work/cut.jsonl"
  echo "round $round: whole $((wholes[-1] / 1000000)) ms, resume $((resumes[-1] / 1000000)) ms," \
    "last checkpoint at ${reached[-1]} % of the list"
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
whole=$(median "${wholes[@]}")
resume=$(median "${resumes[@]}")
echo "files: $files, rounds: $rounds, load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median whole run: $((whole / 1000000)) ms, median resume after a cut at 80 %:" \
  "$((resume / 1000000)) ms ($(awk -v r="$resume" -v w="$whole" 'BEGIN { printf "%.1f", 100 * r / w }') % of a whole run)"
