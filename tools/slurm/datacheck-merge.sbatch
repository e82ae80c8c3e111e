#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The merge step of a datacheck batch, run after the array of shards:
#
#   sbatch --dependency=afterok:ARRAY_JOB_ID --kill-on-invalid-dep=yes \
#          tools/slurm/datacheck-merge.sbatch REPORTS N [--json]
#
# Merges REPORTS/shard-0.json to shard-(N-1).json into REPORTS/report.txt
# (report.json with --json): the report one run over the whole list writes,
# put in place only once whole. Ends with that run's exit status (0 all
# passed, 1 some failed, 3 some missing); 2 when a shard's report is missing
# or not of the same list. --kill-on-invalid-dep=yes: a shard that failed
# cancels the merge instead of leaving it pending for ever.
#SBATCH --job-name=datacheck-merge
#SBATCH --output=datacheck-merge-%j.log
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: sbatch --dependency=afterok:JOB --kill-on-invalid-dep=yes $0 REPORTS N [--json]" >&2
  exit 2
fi
reports=$1
n=$2
json=()
[ "${3:-}" = "--json" ] && json=(--json)
if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
  echo "datacheck-merge: N must be the number of shards, not '$n'" >&2
  exit 2
fi
cli=${DATACHECK_CLI:-datacheck-cli}
shards=()
for ((k = 0; k < n; k++)); do
  shards+=("$reports/shard-$k.json")
done
out="$reports/report.txt"
[ ${#json[@]} -gt 0 ] && out="$reports/report.json"
started=$(date +%s%N)
"$cli" --merge "${shards[@]}" "${json[@]}" --output "$out"
status=$?
ended=$(date +%s%N)
echo "datacheck-merge: exit status $status, $(((ended - started) / 1000000)) ms" >&2
exit "$status"
