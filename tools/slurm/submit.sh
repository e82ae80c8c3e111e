#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Submits a datacheck batch to Slurm: N shards as an array job, then the merge
# as a job that waits for all of them and is cancelled when one fails.
#
#   tools/slurm/submit.sh [SUBMIT OPTIONS] LIST REPORTS N [DATACHECK-CLI OPTIONS...]
#   tools/slurm/submit.sh --resume [SUBMIT OPTIONS] REPORTS
#
# Submit options (each overrides what the batch's size gives, docs/scale.md):
#   --throttle T        at most T shards run at once (--array=0-(N-1)%T); 12
#   --time LIMIT        each shard's wall-time limit, as sbatch --time takes it
#   --mem SIZE          each shard's memory, as sbatch --mem takes it
#   --merge-time LIMIT  the same for the merge
#   --merge-mem SIZE
# --resume REPORTS submits again, with the batch's own list, N, folder and
# options (kept in REPORTS/batch.args when it was first submitted), only the
# shards whose report is missing or not whole, then the merge; it is refused
# while a job of the batch is still queued or running.
#
# Run it in the folder LIST's relative paths start from: the jobs run there.
# Other sbatch options (partition, account) go in SBATCH_* variables, which
# sbatch reads itself. Prints the jobs' ids.
set -euo pipefail

usage="usage: $0 [--throttle T] [--time LIMIT] [--mem SIZE] [--merge-time LIMIT] [--merge-mem SIZE] LIST REPORTS N [OPTIONS...]
       $0 --resume [--throttle T] [--time LIMIT] [--mem SIZE] [--merge-time LIMIT] [--merge-mem SIZE] REPORTS"
fail() {
  echo "$0: $*" >&2
  exit 2
}

resume=false
declare -A given=()
while [ $# -gt 0 ]; do
  case $1 in
    --resume) resume=true ;;
    --throttle | --time | --mem | --merge-time | --merge-mem)
      [ $# -ge 2 ] || fail "$1 needs a value"
      given[${1#--}]=$2
      shift
      ;;
    --help | -h)
      echo "$usage"
      exit 0
      ;;
    --) shift && break ;;
    -*) fail "unknown option $1; $usage" ;;
    *) break ;;
  esac
  shift
done
if [ -n "${given[throttle]:-}" ] && ! [[ ${given[throttle]} =~ ^[1-9][0-9]*$ ]]; then
  fail "--throttle takes a number of shards from 1, not '${given[throttle]}'"
fi

here=$(dirname "$(realpath "$0")")
if $resume; then
  [ $# -eq 1 ] || fail "$usage"
  reports=$(realpath -m "$1")
  [ -f "$reports/batch.args" ] ||
    fail "$reports/batch.args is missing: was the batch submitted with $0?"
  # The batch as it was first submitted: folder, list, N, the five submit
  # settings, then the options for datacheck-cli.
  mapfile -d '' -t saved <"$reports/batch.args"
  if [ "${saved[0]:-}" != "datacheck-batch 1" ] || [ ${#saved[@]} -lt 9 ]; then
    fail "$reports/batch.args is not a batch's record"
  fi
  folder=${saved[1]}
  list=${saved[2]}
  n=${saved[3]}
  settings=(throttle time mem merge-time merge-mem)
  for i in "${!settings[@]}"; do
    key=${settings[$i]}
    [ -n "${given[$key]:-}" ] || given[$key]=${saved[$((4 + i))]}
  done
  options=("${saved[@]:9}")
  cd "$folder"
else
  [ $# -ge 3 ] || fail "$usage"
  list=$1
  reports=$(realpath -m "$2")
  n=$3
  shift 3
  options=("$@")
  folder=$PWD
fi
if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
  fail "N must be the number of shards, not '$n'"
fi
[ -r "$list" ] || fail "cannot read the list $list"

# The scale model (docs/scale.md, "Sizing the jobs"): a cluster file system's
# metadata server serves at least some 3,000 files a second, shared by the
# shards that run at once; a shard holds about 600 bytes per entry of its
# share; the merge about 240 bytes per entry of the whole list, and reads at
# least 100,000 entries a second. Twice what the model gives, and five
# minutes for starting.
separator='\n'
for option in "${options[@]}"; do
  case $option in -0 | --null) separator='\0' ;; esac
done
entries=$(tr -dc "$separator" <"$list" | wc -c)
throttle=${given[throttle]:-12}
share=$(((entries + n - 1) / n))
running=$((throttle < n ? throttle : n))
minutes() { echo $((($1 + 300 + 59) / 60)); }
mebibytes() { echo "$((256 + ($1 + 1048575) / 1048576))M"; }
time=${given[time]:-$(minutes $((2 * share * running / 3000)))}
mem=${given[mem]:-$(mebibytes $((share * 600)))}
merge_time=${given[merge-time]:-$(minutes $((2 * entries / 100000)))}
merge_mem=${given[merge-mem]:-$(mebibytes $((entries * 240)))}

mkdir -p "$reports"

# The shards to run: all of them, or those whose report is not whole. The
# writer puts a report's last line in one write and the report under its
# name only once whole; a whole report's last line names its shard and holds
# no "stopped". The merge reads every report whole and refuses any that is
# not a shard's report of the same list.
whole() {
  local report="$reports/shard-$1.json"
  [ -f "$report" ] || return 1
  local last
  last=$(tail -c 4096 "$report" | tail -n 1)
  [[ $last =~ \"dry_run\":\ (true|false),\ \"shard\":\ \{\"index\":$1,\"count\":$n,\"list_size\":[0-9]+,\"list_fingerprint\":\"[0-9a-f]{16}\"\}\}$ ]]
}
shards=()
if $resume; then
  # A job of the batch still queued or running would write the same journal
  # and report as the one submitted now.
  if [ -f "$reports/batch.jobs" ]; then
    mapfile -t ours <"$reports/batch.jobs"
    mapfile -t queued < <(squeue -h -o %F)
    for job in "${ours[@]}"; do
      for other in "${queued[@]}"; do
        [ "$job" != "$other" ] ||
          fail "job $job of this batch is still queued or running; wait for it or scancel it first"
      done
    done
  fi
  for ((k = 0; k < n; k++)); do
    whole "$k" || shards+=("$k")
  done
else
  mapfile -t shards < <(seq 0 $((n - 1)))
  tmp=$(mktemp "$reports/.batch.args.XXXXXX")
  printf '%s\0' "datacheck-batch 1" "$folder" "$list" "$n" "$throttle" "${given[time]:-}" \
    "${given[mem]:-}" "${given[merge-time]:-}" "${given[merge-mem]:-}" "${options[@]}" >"$tmp"
  mv -f "$tmp" "$reports/batch.args"
  : >"$reports/batch.jobs"
fi

# The shards as an array's indices: runs of consecutive shards as ranges.
indices=""
for ((i = 0; i < ${#shards[@]}; i++)); do
  first=${shards[$i]}
  while [ $((i + 1)) -lt ${#shards[@]} ] && [ "${shards[$((i + 1))]}" -eq $((shards[i] + 1)) ]; do
    i=$((i + 1))
  done
  range=$first
  [ "${shards[$i]}" = "$first" ] || range=$first-${shards[$i]}
  indices+=${indices:+,}$range
done

dependency=()
if [ -n "$indices" ]; then
  # --requeue: a task whose node fails runs again, and resumes; the logs of
  # every try are kept.
  array=$(sbatch --parsable --array="$indices%$throttle" --chdir="$folder" --requeue \
    --time="$time" --mem="$mem" --open-mode=append --output="$reports/shard-%a.log" \
    "$here/datacheck-shard.sbatch" "$list" "$reports" "$n" "${options[@]}")
  array=${array%%;*}
  echo "$array" >>"$reports/batch.jobs"
  dependency=(--dependency=afterok:"$array")
fi
merge=$(sbatch --parsable "${dependency[@]}" --kill-on-invalid-dep=yes --chdir="$folder" \
  --time="$merge_time" --mem="$merge_mem" --output="$reports/merge.log" \
  "$here/datacheck-merge.sbatch" "$reports" "$n")
merge=${merge%%;*}
echo "$merge" >>"$reports/batch.jobs"
if ! $resume; then
  echo "shards: job $array; merge: job $merge (report: $reports/report.txt)"
elif [ -n "$indices" ]; then
  echo "shards $indices of $n: job $array; merge: job $merge (report: $reports/report.txt)"
else
  echo "shards: all $n reports whole; merge: job $merge (report: $reports/report.txt)"
fi
