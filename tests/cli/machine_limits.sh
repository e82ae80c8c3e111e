#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The verifier at the limits of the machine, which are no faults of the files:
# under a descriptor limit every reader and every --jobs finds what an
# unlimited run finds; under an address-space limit the program never aborts,
# from 64 MiB up it completes with its report, and from 40 MiB up a list of
# 20,100 entries gives exactly the report of an unlimited run; the merge of
# its shards too, from 48 MiB up.
# Usage: machine_limits.sh PATH/TO/datacheck-cli PATH/TO/make-data-header
set -u
cli=$1
make_header=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
export XDG_STATE_HOME="$work/state"

# A sanitizer's build cannot start under an address-space limit at all, and its
# own checks need descriptors of their own (a pipe to probe memory).
if ! (ulimit -v 262144 && exec "$cli" --version) >/dev/null 2>&1; then
  echo "SKIPPED: a sanitizer's build cannot run under these limits"
  exit 0
fi

# 300 files: every fifth wrongly named, every seventh a byte too long.
mkdir "$work/files"
for ((k = 1; k <= 300; k++)); do
  name="XY~0$k.05"
  if ((k % 5 == 0)); then name="XY~$k.05"; fi
  size=expected
  if ((k % 7 == 0)); then size=expected+1; fi
  "$make_header" --size "$size" "$work/files/$name" XY "$k" 0 0 9 || exit 1
  echo "$work/files/$name" >>"$work/list"
done
echo "$work/files/nothing" >>"$work/list"

"$cli" --dry-run --json --list "$work/list" >"$work/expected.json" 2>/dev/null

# Descriptors this script inherited (ctest keeps its log open on 3) would
# count against the limit: the program under it gets only 0, 1 and 2.
close_inherited() {
  local fd
  for fd in "/proc/$BASHPID/fd"/*; do
    fd=${fd##*/}
    if ((fd > 2 && fd != 255)); then
      eval "exec $fd>&-"
    fi
  done
}
for nofile in 4 5; do
  for reader in threads uring; do
    for jobs in 1 2 8 32 64; do
      (close_inherited && DATACHECK_READER=$reader exec prlimit --nofile=$nofile \
        "$cli" --dry-run --json --jobs "$jobs" --list "$work/list") >"$work/got.json" 2>"$work/err"
      if cmp -s "$work/expected.json" "$work/got.json"; then
        echo "ok: --nofile=$nofile, $reader, --jobs $jobs"
      else
        echo "FAIL: --nofile=$nofile, $reader, --jobs $jobs: $(diff "$work/expected.json" "$work/got.json" | head -n 4)"
        failures=$((failures + 1))
      fi
    done
  done
done

# Tight limits, a MiB apart: wherever an allocation fails (the list, a
# reader's start, a ring's own thread), the run stops with its report and
# never aborts. Below about 7 MiB the program cannot even be loaded (127).
for reader in threads uring; do
  before=$failures
  for ((mb = 4; mb <= 40; mb++)); do
    status=0
    (ulimit -v $((mb * 1024)) && DATACHECK_READER=$reader exec "$cli" --dry-run --list "$work/list") \
      >"$work/out" 2>"$work/err" || status=$?
    if [[ $status -ge 128 ]]; then
      echo "FAIL: ulimit -v $((mb * 1024)), $reader: status $status: $(tail -n 2 "$work/err")"
      failures=$((failures + 1))
    fi
  done
  if ((failures == before)); then
    echo "ok: ulimit -v 4096 to 40960, $reader: never aborted"
  fi
done

for mb in 32 48 64 128 256; do
  rm -rf "$work/run" "$work/journal"
  cp -a "$work/files" "$work/run"
  sed "s#^$work/files/#$work/run/#" "$work/list" >"$work/run-list"
  status=0
  (ulimit -v $((mb * 1024)) && exec "$cli" --journal "$work/journal" --list "$work/run-list") \
    >"$work/out" 2>"$work/err" || status=$?
  lines=$(wc -l <"$work/out")
  if [[ $status -ge 128 ]] || { [[ $mb -ge 64 ]] && { [[ $status -gt 3 ]] || [[ $lines -eq 0 ]]; }; }; then
    echo "FAIL: ulimit -v $((mb * 1024)): status $status, $lines report lines: $(tail -n 2 "$work/err")"
    failures=$((failures + 1))
  else
    echo "ok: ulimit -v $((mb * 1024)): status $status, $lines report lines"
  fi
done

# A longer list: 67 copies of the folder, hard-linked, each path its own
# entry. Each reader thread that got a heap of its own would reserve 64 MiB of
# address space for it and leave the list no room.
mkdir "$work/copies"
for ((c = 0; c < 67; c++)); do
  cp -al "$work/files" "$work/copies/observation-folder-copy-$c"
  sed "s#^$work/files/#$work/copies/observation-folder-copy-$c/#" "$work/list"
done >"$work/long-list"
"$cli" --dry-run --list "$work/long-list" >"$work/long-expected" 2>/dev/null
for reader in threads uring; do
  for mb in 40 48 64 96 128 192 256; do
    status=0
    (ulimit -v $((mb * 1024)) && DATACHECK_READER=$reader exec "$cli" --dry-run --list "$work/long-list") \
      >"$work/out" 2>"$work/err" || status=$?
    if cmp -s "$work/long-expected" "$work/out"; then
      echo "ok: ulimit -v $((mb * 1024)), $reader, 20,100 entries: the unlimited run's report"
    else
      echo "FAIL: ulimit -v $((mb * 1024)), $reader, 20,100 entries: status $status: $(tail -n 1 "$work/err")"
      failures=$((failures + 1))
    fi
  done
done

# The long list's three shards, merged: two reports are long enough to be
# read in parts side by side, one is read whole beside them. Under a
# descriptor limit (4: the reports cannot all be open at once) and an
# address-space limit, the merge is the one run's report all the same.
"$cli" --dry-run --json --list "$work/long-list" >"$work/long-expected.json" 2>/dev/null
for k in 0 1 2; do
  "$cli" --dry-run --json --shard "$k/3" --list "$work/long-list" >"$work/shard-$k.json" 2>/dev/null
done
merge_under() {  # description, then the limit's command with its arguments
  local what=$1
  shift
  (close_inherited && exec "$@" "$cli" --json --merge "$work"/shard-{0,1,2}.json) \
    >"$work/merged.json" 2>"$work/err"
  if cmp -s "$work/long-expected.json" "$work/merged.json"; then
    echo "ok: merge of three shards of 20,100 entries, $what"
  else
    echo "FAIL: merge of three shards of 20,100 entries, $what: $(tail -n 1 "$work/err")"
    failures=$((failures + 1))
  fi
}
merge_under "no limit" env
for nofile in 4 5 8; do
  merge_under "--nofile=$nofile" prlimit --nofile="$nofile"
done
for mb in 48 64 128 256; do
  merge_under "ulimit -v $((mb * 1024))" prlimit --as=$((mb * 1024 * 1024))
done

exit $((failures > 0))
