#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts back the renames of a sharded batch, one array task per shard:
#
#   sbatch --array=0-$((N - 1)) [--chdir=FOLDER] tools/slurm/datacheck-undo.sbatch REPORTS N
#
# Task K undoes the last run in REPORTS/journal-K.jsonl (the journal its
# shard wrote) and writes its report to REPORTS/undo-K.json. N is the batch's
# shard count, not the array's: `sbatch --array=3 ... REPORTS N` undoes shard
# 3 alone. Exit status as datacheck-cli --undo: 0 every file put back, 1 some
# could not be.
#SBATCH --job-name=datacheck-undo
#SBATCH --output=datacheck-undo-%A_%a.log
set -uo pipefail

usage="usage: sbatch --array=0-(N-1) $0 REPORTS N"
if [ $# -ne 2 ]; then
  echo "$usage" >&2
  exit 2
fi
reports=$1
n=$2
k=${SLURM_ARRAY_TASK_ID:?not a task of an array job}
if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
  echo "datacheck-undo: N must be the number of shards, not '$n'; $usage" >&2
  exit 2
fi
if ! [[ $k =~ ^[0-9]+$ ]] || [ "$k" -ge "$n" ]; then
  echo "datacheck-undo: task $k is no shard of $n (the array runs within 0-$((n - 1)))" >&2
  exit 2
fi
"${DATACHECK_CLI:-datacheck-cli}" --undo --json --shard "$k/$n" \
  --journal "$reports/journal-%K.jsonl" --output "$reports/undo-$k.json"
