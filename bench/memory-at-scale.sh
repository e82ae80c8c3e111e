#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory (the kernel's maximum resident set, as /usr/bin/time -v gives
# it) of datacheck-cli over a list of FILES data files in 100 folders, a
# fifth of them wrong, for each setting: a dry run with the text report, a dry
# run with --json, and a real run (over a fresh hard-linked copy each time, so
# that every round renames the same files); and the window (bench-ui-scale's
# own peaks: during a drop of FILES paths, the drop's data included, and
# during a Start over the files). BEFORE_CLI and BEFORE_UI name an older
# build's binaries, measured in alternating rounds with this one.
#
#   bench/memory-at-scale.sh [FILES=1000000] [ROUNDS=3]
#
# BENCH_DIR (default /var/tmp) holds the files; UI=0 leaves the window out.
set -euo pipefail

files=${1:-1000000}
rounds=${2:-3}
cd "$(dirname "$0")/.."

export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
cmake --preset release >/dev/null
targets=(datacheck-cli make-data-files)
if [ "${UI:-1}" != 0 ]; then
  targets+=(bench-ui-scale)
fi
cmake --build --preset release --target "${targets[@]}" -j4 >/dev/null

after_cli=build/release/datacheck-cli
after_ui=build/release/bench-ui-scale
work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/dcm.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

for k in $(seq 100); do
  build/release/make-data-files "$work/files/$k" $((files / 100)) >/dev/null
  cat "$work/files/$k/list.txt" >>"$work/list.txt"
  rm "$work/files/$k/list.txt"
done
mkdir -p "$work/state"
export XDG_STATE_HOME="$work/state"

# The peak resident set of a command, in MiB (its output goes nowhere).
peak() {
  /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
  # The last line: a failing command's status comes first.
  tail -n 1 "$work/time.txt" | awk '{ printf "%.1f", $1 / 1024 }'
}

# A fresh hard-linked copy of the files and its list, for a run that renames.
fresh_copy() {
  rm -rf "$work/copy" "$work/state"/*
  cp -al "$work/files" "$work/copy"
  sed "s#^$work/files/#$work/copy/#" "$work/list.txt" >"$work/copy-list.txt"
}

# A setting's peak for one binary: dry, json or real.
measure() {
  local cli=$1 setting=$2
  case $setting in
    dry) peak "$cli" --dry-run --quiet --list "$work/list.txt" ;;
    json) peak "$cli" --dry-run --json --list "$work/list.txt" ;;
    real)
      fresh_copy
      peak "$cli" --quiet --list "$work/copy-list.txt"
      ;;
  esac
}

# The window's peaks, "drop start", from bench-ui-scale's own report.
window_peaks() {
  fresh_copy
  QT_QPA_PLATFORM=offscreen "$1" "$files" 2 "$work/copy-list.txt" 2>/dev/null |
    awk '/^Start over/ { sub(/.*peak /, ""); start = $1 }
         /^resident memory/ { sub(/.*peak /, ""); drop = $1 }
         END { print drop, start }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A results
settings=(dry json real)
for ((round = 1; round <= rounds; ++round)); do
  for setting in "${settings[@]}"; do
    if [ -n "${BEFORE_CLI:-}" ]; then
      results[before-$setting]+="$(measure "$BEFORE_CLI" "$setting") "
    fi
    results[after-$setting]+="$(measure "$after_cli" "$setting") "
  done
  if [ "${UI:-1}" != 0 ]; then
    if [ -n "${BEFORE_UI:-}" ]; then
      read -r drop start < <(window_peaks "$BEFORE_UI")
      results[before-drop]+="$drop "
      results[before-start]+="$start "
    fi
    read -r drop start < <(window_peaks "$after_ui")
    results[after-drop]+="$drop "
    results[after-start]+="$start "
  fi
done

echo "peak memory, MiB, median of $rounds rounds, $files entries ($(uptime | sed 's/.*load/load/'))"
printf '%-28s %10s %10s %14s\n' setting before after "after B/entry"
names=(dry json real)
if [ "${UI:-1}" != 0 ]; then
  names+=(drop start)
fi
for setting in "${names[@]}"; do
  before=-
  if [ -n "${results[before-$setting]:-}" ]; then
    before=$(tr ' ' '\n' <<<"${results[before-$setting]}" | grep . | median)
  fi
  after=$(tr ' ' '\n' <<<"${results[after-$setting]}" | grep . | median)
  per=$(awk -v m="$after" -v n="$files" 'BEGIN { printf "%.0f", m * 1048576 / n }')
  case $setting in
    dry) label="dry run, text report" ;;
    json) label="dry run, --json" ;;
    real) label="real run, text report" ;;
    drop) label="window, drop" ;;
    start) label="window, Start over files" ;;
  esac
  printf '%-28s %10s %10s %14s\n' "$label" "$before" "$after" "$per"
done
