#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts back the renames of a sharded batch, one array task per shard:
#
#   sbatch --array=0-$((N - 1)) [--chdir=FOLDER] tools/slurm/datacheck-undo.sbatch REPORTS
#
# Task K undoes the last run in REPORTS/journal-K.jsonl (the journal its
# shard wrote) and writes its report to REPORTS/undo-K.json. Exit status as
# datacheck-cli --undo: 0 every file put back, 1 some could not be.
#SBATCH --job-name=datacheck-undo
#SBATCH --output=datacheck-undo-%A_%a.log
set -uo pipefail

reports=${1:?usage: sbatch --array=0-(N-1) $0 REPORTS}
k=${SLURM_ARRAY_TASK_ID:?not a task of an array job}
n=${SLURM_ARRAY_TASK_COUNT:?not a task of an array job}
"${DATACHECK_CLI:-datacheck-cli}" --undo --json --shard "$k/$n" \
  --journal "$reports/journal-%K.jsonl" >"$reports/undo-$k.json"
