#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sharded batch on a real Slurm: starts a one-node cluster here (munge with
# a fresh key, slurmctld and slurmd in the foreground, everything in a
# temporary folder, on loopback only), submits tools/slurm's array job over 4
# shards of 20,000 files (the last shard as an array of its own) and its
# merge job, and compares the merged report and the files on disk with one
# run over a copy of the same batch; a merge after a failed shard must be
# cancelled.
#
#   one-node-slurm.sh DATACHECK-CLI MAKE-SHARD-BATCH [FILES] [SHARDS]
#
# Prints a boxed SKIPPED, and passes, when Slurm cannot start here.
set -uo pipefail

cli=$(realpath "$1")
make_batch=$(realpath "$2")
files=${3:-20000}
shards=${4:-4}
scripts=$(realpath "$(dirname "$0")/../../tools/slurm")

skip() {
  local line="SKIPPED: $*"
  line=${line:0:150}
  local bar
  bar=$(printf '%*s' $((${#line} + 4)) '' | tr ' ' '*')
  printf '%s\n* %s *\n%s\n' "$bar" "$line" "$bar"
  exit 0
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

for tool in munged mungekey slurmctld slurmd sbatch scontrol sinfo; do
  command -v "$tool" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (tools/install-deps.sh installs it)"
done
[ "$(id -u)" = 0 ] || skip "a one-node Slurm runs its daemons as root; not root here"

work=$(mktemp -d /tmp/datacheck-slurm.XXXXXX)
# munged wants every folder above its socket searchable by all.
chmod 711 "$work"
pids=()
stop_all() {
  # Every daemon this script started, by its own id, and nothing else.
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop_all EXIT

# munge: a fresh key, its socket in a folder of mode 711.
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log"
chmod 711 "$work/munge"
mungekey -c -k "$work/munge/munge.key" >/dev/null 2>&1 || skip "mungekey cannot make a key"
munged -F --key-file="$work/munge/munge.key" --socket="$work/munge/socket" \
  --pid-file="$work/munge/munged.pid" --log-file="$work/log/munged.log" \
  --seed-file="$work/munge/seed" 2>"$work/log/munged.err" &
pids+=($!)

# Two free ports on loopback.
free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  return 1
}
ctld_port=$(free_port) || skip "no free port"
slurmd_port=$(free_port) || skip "no free port"
[ "$ctld_port" != "$slurmd_port" ] || slurmd_port=$((ctld_port + 1))

cat >"$work/slurm.conf" <<CONF
ClusterName=datacheck-test
SlurmctldHost=localhost
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SchedulerParameters=batch_sched_delay=0
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=2 RealMemory=1000 State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf

for _ in $(seq 50); do
  [ -S "$work/munge/socket" ] && break
  sleep 0.1
done
[ -S "$work/munge/socket" ] || skip "munged did not start: $(tail -n 3 "$work/log/munged.err" "$work/log/munged.log" 2>/dev/null | tr '\n' ' ')"

slurmctld -D -i >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D >"$work/log/slurmd.out" 2>&1 &
pids+=($!)
idle=false
for _ in $(seq 150); do
  if sinfo -h -n localhost -o %T 2>/dev/null | grep -q '^idle'; then
    idle=true
    break
  fi
  sleep 0.2
done
$idle || skip "the node did not come up: $(tail -n 3 "$work/log/slurmctld.log" "$work/log/slurmd.log" 2>/dev/null | tr '\n' ' ')"

# The batch, and a copy of it for the one run.
"$make_batch" "$work/batch" "$files" 7 || fail "cannot make the batch"
cp -a "$work/batch" "$work/one-run"
mkdir -p "$work/reports"

# The state job $1 ended in, once it has ended.
job_end() {
  local state=""
  for _ in $(seq 3000); do
    state=$(scontrol show job "$1" 2>/dev/null | grep -o 'JobState=[A-Z_]*' | cut -d= -f2)
    case $state in
      COMPLETED | FAILED | CANCELLED | TIMEOUT | NODE_FAIL | OUT_OF_MEMORY) break ;;
    esac
    sleep 0.2
  done
  echo "$state"
}

export DATACHECK_CLI=$cli
# A shard that fails (its list is gone): the merge that waits for it is
# cancelled, not left pending for ever.
mkdir -p "$work/broken"
broken=$(cd "$work/batch" && sbatch --parsable --array=0 --output="$work/broken/shard-%a.log" \
  "$scripts/datacheck-shard.sbatch" no-such-list.txt "$work/broken" 1) ||
  fail "sbatch of the broken shard refused"
broken=${broken%%;*}
broken_merge=$(sbatch --parsable --dependency=afterok:"$broken" --kill-on-invalid-dep=yes \
  --output="$work/broken/merge.log" "$scripts/datacheck-merge.sbatch" "$work/broken" 1) ||
  fail "sbatch of the broken merge refused"
broken_merge=${broken_merge%%;*}

# The array and its merge, as a user submits them, the last shard by itself
# (as a shard re-run alone is): N comes from the scripts' argument, not from
# the array's bounds.
submitted=$(date +%s%N)
array=$(cd "$work/batch" && sbatch --parsable --array=0-$((shards - 2)) \
  --output="$work/reports/shard-%a.log" "$scripts/datacheck-shard.sbatch" list.txt \
  "$work/reports" "$shards") ||
  fail "sbatch of the array refused"
array=${array%%;*}
last=$(cd "$work/batch" && sbatch --parsable --array=$((shards - 1)) \
  --output="$work/reports/shard-%a.log" "$scripts/datacheck-shard.sbatch" list.txt \
  "$work/reports" "$shards") ||
  fail "sbatch of the last shard refused"
last=${last%%;*}
merge=$(cd "$work/batch" && sbatch --parsable --dependency=afterok:"$array":"$last" \
  --kill-on-invalid-dep=yes --output="$work/reports/merge.log" \
  "$scripts/datacheck-merge.sbatch" "$work/reports" "$shards") ||
  fail "sbatch of the merge refused"
merge=${merge%%;*}

state=$(job_end "$merge")
finished=$(date +%s%N)
broken_state=$(job_end "$broken_merge")
[ "$broken_state" = CANCELLED ] ||
  fail "the merge after a failed shard ended '$broken_state', not CANCELLED"
[ ! -e "$work/broken/report.txt" ] || fail "the merge after a failed shard wrote a report"
merge_exit=$(scontrol show job "$merge" | grep -o ' ExitCode=[0-9]*' | cut -d= -f2)
cat "$work/reports/"*.log >&2
case $state in
  COMPLETED | FAILED) ;;
  *) fail "the merge job ended $state" ;;
esac

# One run over the copy, from the same folder the jobs ran in.
one_started=$(date +%s%N)
(cd "$work/one-run" && "$cli" --quiet --list list.txt >"$work/one-run.txt")
one_status=$?
one_ended=$(date +%s%N)

echo "array of $shards shards over $files entries and merge: $(((finished - submitted) / 1000000)) ms from submission"
echo "one run over the same entries: $(((one_ended - one_started) / 1000000)) ms"
[ "$merge_exit" = "$one_status" ] || fail "merge job ended $merge_exit, the one run $one_status"
cmp "$work/reports/report.txt" "$work/one-run.txt" ||
  fail "the merged report differs from the one run's: $(diff "$work/reports/report.txt" "$work/one-run.txt" | head -n 5)"
# Every report written once, under its own name: no temporary left beside them.
leftovers=$(find "$work/reports" -mindepth 1 -printf '%f\n' |
  grep -v -E '^(shard-[0-9]+\.(json|log)|journal-[0-9]+\.jsonl|merge\.log|report\.txt)$')
[ -z "$leftovers" ] || fail "left in the reports' folder: $leftovers"
listing() { (cd "$1" && find . -type f ! -name list.txt -printf '%p %s\n' | LC_ALL=C sort); }
diff <(listing "$work/batch") <(listing "$work/one-run") >"$work/files.diff" ||
  fail "the files differ: $(head -n 5 "$work/files.diff")"
failed=$(grep -c '^failed' "$work/one-run.txt")
echo "PASSED: merged report and files equal to one run's ($failed failed entries, exit status $one_status)"
