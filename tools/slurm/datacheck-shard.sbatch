#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One shard of a datacheck batch, as a task of a Slurm array job:
#
#   sbatch --array=0-$((N - 1)) [--chdir=FOLDER] tools/slurm/datacheck-shard.sbatch \
#          LIST REPORTS [DATACHECK-CLI OPTIONS...]
#
# Task K of N verifies the entries of LIST (a file of paths on the shared file
# system, relative to the job's working folder or absolute) whose folder falls
# to shard K, writes its JSON report to REPORTS/shard-K.json and its renames
# to REPORTS/journal-K.jsonl. The array must run 0 to N-1, each task once.
# The task succeeds when its report is written, whatever the files' fates:
# failed and missing files are the merge's business (datacheck-merge.sbatch).
# DATACHECK_CLI names the program (default: datacheck-cli on PATH).
#SBATCH --job-name=datacheck-shard
#SBATCH --output=datacheck-shard-%A_%a.log
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=0-(N-1) $0 LIST REPORTS [OPTIONS...]" >&2
  exit 2
fi
list=$1
reports=$2
shift 2
k=${SLURM_ARRAY_TASK_ID:?not a task of an array job}
n=${SLURM_ARRAY_TASK_COUNT:?not a task of an array job}
if [ "${SLURM_ARRAY_TASK_MIN:-0}" != 0 ] || [ "${SLURM_ARRAY_TASK_MAX:-}" != $((n - 1)) ]; then
  echo "datacheck-shard: the array must be 0-$((n - 1)), not ${SLURM_ARRAY_TASK_MIN}-${SLURM_ARRAY_TASK_MAX}" >&2
  exit 2
fi
cli=${DATACHECK_CLI:-datacheck-cli}
mkdir -p "$reports"

started=$(date +%s%N)
# The report goes to a temporary name first: a task cut short leaves no
# report that the merge could take for a whole one.
"$cli" --json --quiet --shard "$k/$n" --list "$list" --journal "$reports/journal-%K.jsonl" \
  "$@" >"$reports/shard-$k.json.part"
status=$?
ended=$(date +%s%N)
echo "datacheck-shard $k/$n: exit status $status, $(((ended - started) / 1000000)) ms" >&2
case $status in
  0 | 1 | 3)
    mv "$reports/shard-$k.json.part" "$reports/shard-$k.json"
    exit 0
    ;;
  *)
    exit "$status"
    ;;
esac
