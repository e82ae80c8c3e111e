#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Submits a datacheck batch to Slurm: N shards as an array job, then the merge
# as a job that waits for all of them and is cancelled when one fails.
#
#   tools/slurm/submit.sh LIST REPORTS N [DATACHECK-CLI OPTIONS...]
#
# Run it in the folder LIST's relative paths start from: the jobs run there.
# Extra sbatch options (partition, time limit, account) go in SBATCH_*
# variables, which sbatch reads itself. Prints the two job ids.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 LIST REPORTS N [OPTIONS...]" >&2
  exit 2
fi
list=$1
reports=$(realpath -m "$2")
n=$3
shift 3
if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
  echo "$0: N must be the number of shards, not '$n'" >&2
  exit 2
fi
here=$(dirname "$(realpath "$0")")
mkdir -p "$reports"
array=$(sbatch --parsable --array=0-$((n - 1)) --chdir="$PWD" \
  --output="$reports/shard-%a.log" "$here/datacheck-shard.sbatch" "$list" "$reports" "$n" "$@")
array=${array%%;*}
merge=$(sbatch --parsable --dependency=afterok:"$array" --kill-on-invalid-dep=yes --chdir="$PWD" \
  --output="$reports/merge.log" "$here/datacheck-merge.sbatch" "$reports" "$n")
merge=${merge%%;*}
echo "shards: job $array; merge: job $merge (report: $reports/report.txt)"
