#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One shard of a datacheck batch, as a task of a Slurm array job:
#
#   sbatch --array=0-$((N - 1)) [--chdir=FOLDER] tools/slurm/datacheck-shard.sbatch \
#          LIST REPORTS N [DATACHECK-CLI OPTIONS...]
#
# Task K verifies the entries of LIST (a file of paths on the shared file
# system, relative to the job's working folder or absolute) whose folder falls
# to shard K of N, writes its JSON report to REPORTS/shard-K.json and its
# renames to REPORTS/journal-K.jsonl. N is the batch's shard count, not the
# array's: `sbatch --array=3 ... LIST REPORTS N` runs shard 3 alone, and the
# array may be split into several submissions. The task succeeds when its
# report is written, whatever the files' fates: failed and missing files are
# the merge's business (datacheck-merge.sbatch).
# Safe to requeue and to run again: with --resume a task cut short (a node
# that failed, a requeue, a time or memory limit) finishes its shard's run to
# the report one uninterrupted run writes, and a task whose report is whole
# already renames nothing and leaves the report as it is.
# DATACHECK_CLI names the program (default: datacheck-cli on PATH).
#SBATCH --job-name=datacheck-shard
#SBATCH --output=datacheck-shard-%A_%a.log
set -uo pipefail

usage="usage: sbatch --array=0-(N-1) $0 LIST REPORTS N [OPTIONS...]"
if [ $# -lt 3 ]; then
  echo "$usage" >&2
  exit 2
fi
list=$1
reports=$2
n=$3
shift 3
k=${SLURM_ARRAY_TASK_ID:?not a task of an array job}
if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
  echo "datacheck-shard: N must be the number of shards, not '$n'; $usage" >&2
  exit 2
fi
if ! [[ $k =~ ^[0-9]+$ ]] || [ "$k" -ge "$n" ]; then
  echo "datacheck-shard: task $k is no shard of $n (the array runs within 0-$((n - 1)))" >&2
  exit 2
fi
cli=${DATACHECK_CLI:-datacheck-cli}
mkdir -p "$reports"
# Only kill -9 or a lost node leaves the temporary a report is written under
# (.shard-K.json.datacheck-…) behind; no other task writes this shard's.
rm -f "$reports/.shard-$k.json.datacheck-"*

started=$(date +%s%N)
# --output: the report takes its name only once whole, so a task cut short
# leaves no report the merge could take for a whole one.
"$cli" --json --quiet --resume --shard "$k/$n" --list "$list" \
  --journal "$reports/journal-%K.jsonl" --output "$reports/shard-$k.json" "$@"
status=$?
ended=$(date +%s%N)
echo "datacheck-shard $k/$n: exit status $status, $(((ended - started) / 1000000)) ms" >&2
case $status in
  0 | 1 | 3) exit 0 ;;
  *) exit "$status" ;;
esac
