#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sharded batch on a real Slurm: starts a one-node cluster here (munge with
# a fresh key, slurmctld and slurmd in the foreground, everything in a
# temporary folder, on loopback only), submits tools/slurm's array job over 4
# shards of 20,000 files and its merge job, and compares the merged report
# and the files on disk with one run over a copy of the same batch, in each
# case: the last shard as an array of its own; every finished shard run
# again; a shard killed midway, then run again alone; submit.sh with a
# running shard requeued; submit.sh --resume after a shard's report was
# deleted, and with every report whole. A merge after a failed shard must
# be cancelled, submit.sh --resume must submit nothing while a job of the
# batch is queued, and the undo array, one shard first by itself, must give
# back every name.
#
#   one-node-slurm.sh DATACHECK-CLI MAKE-SHARD-BATCH [FILES] [SHARDS]
#
# Prints a boxed SKIPPED, and passes, when Slurm cannot start here or
# datacheck-cli has no --resume.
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

for tool in munged mungekey slurmctld slurmd sbatch scontrol sinfo squeue scancel; do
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

# Cases that need datacheck-cli's --resume, which every shard task passes.
if ! "$cli" --help 2>/dev/null | grep -q -- '--resume'; then
  skip "datacheck-cli has no --resume, which every shard task passes: the base batch, finished shards run again, a shard killed and run alone, a requeue, submit.sh --resume all need it"
fi

# The batch, kept as made for every case, and one run over a copy of it.
"$make_batch" "$work/pristine" "$files" 7 || fail "cannot make the batch"
cp -a "$work/pristine" "$work/one-run"
one_started=$(date +%s%N)
(cd "$work/one-run" && "$cli" --quiet --list list.txt >"$work/one-run.txt")
one_status=$?
one_ended=$(date +%s%N)
[ -s "$work/one-run.txt" ] || fail "the one run wrote no report (exit status $one_status)"
listing() { (cd "$1" && find . -type f ! -name list.txt -printf '%p %s\n' | LC_ALL=C sort); }

# The state job $1 ended in, once it has ended (every task of an array).
job_end() {
  local states=""
  for _ in $(seq 3000); do
    states=$(scontrol show job "$1" 2>/dev/null | grep -o 'JobState=[A-Z_]*' | cut -d= -f2 | sort -u | tr '\n' ' ')
    states=${states% }
    case $states in
      *PENDING* | *RUNNING* | *CONFIGURING* | *COMPLETING* | *REQUEUE* | *SUSPENDED* | "") ;;
      *) break ;;
    esac
    sleep 0.2
  done
  echo "$states"
}
job_exit() { scontrol show job "$1" | grep -o ' ExitCode=[0-9]*' | cut -d= -f2; }
# sbatch's job id alone.
job_id() { echo "${1%%;*}"; }
# Submits the merge of the reports in $1 after the jobs $2 (afterok:A:B).
submit_merge() {
  job_id "$(sbatch --parsable ${2:+--dependency=afterok:$2} --kill-on-invalid-dep=yes \
    --output="$1/merge.log" "$scripts/datacheck-merge.sbatch" "$1" "$shards")"
}
# Submits shards $3 (an array's indices) of the batch in folder $1, reports in $2.
submit_shards() {
  (cd "$1" && job_id "$(sbatch --parsable --array="$3" --open-mode=append \
    --output="$2/shard-%a.log" "$scripts/datacheck-shard.sbatch" list.txt "$2" "$shards")")
}
# The case $1 passes when merge job $4 over the reports in $3 ended with the
# one run's exit status and report, and the files in $2 are the one run's.
same_as_one_run() {
  local state
  state=$(job_end "$4")
  case $state in
    COMPLETED | FAILED) ;;
    *)
      cat "$3"/*.log >&2
      fail "$1: the merge job ended '$state'"
      ;;
  esac
  local status
  status=$(job_exit "$4")
  [ "$status" = "$one_status" ] || {
    cat "$3"/*.log >&2
    fail "$1: the merge job ended $status, the one run $one_status"
  }
  cmp -s "$3/report.txt" "$work/one-run.txt" ||
    fail "$1: the merged report differs from the one run's: $(diff "$3/report.txt" "$work/one-run.txt" | head -n 5)"
  diff <(listing "$2") <(listing "$work/one-run") >"$work/files.diff" ||
    fail "$1: the files differ from the one run's: $(head -n 5 "$work/files.diff")"
  # Every report written once, under its own name: no temporary left beside
  # them (a journal's lock file stays: removing it would let two runs hold it).
  local leftovers
  leftovers=$(find "$3" -mindepth 1 -printf '%f\n' |
    grep -v -E '^(shard-[0-9]+\.(json|log)|journal-[0-9]+\.jsonl(\.lock)?|merge\.log|report\.txt|batch\.(args|jobs))$')
  [ -z "$leftovers" ] || fail "$1: left in the reports' folder: $leftovers"
  echo "passed: $1"
}
# A fresh copy of the batch as folder $1, and an empty reports folder beside it.
fresh() {
  cp -a "$work/pristine" "$work/$1"
  mkdir -p "$work/$1-reports"
}
# Checksums of the shards' reports and journals in $1.
sums() { (cd "$1" && sha256sum shard-*.json journal-*.jsonl); }

export DATACHECK_CLI=$cli
# A shard that fails (its list is gone): the merge that waits for it is
# cancelled, not left pending for ever.
mkdir -p "$work/broken"
broken=$(cd "$work/pristine" && sbatch --parsable --array=0 --output="$work/broken/shard-%a.log" \
  "$scripts/datacheck-shard.sbatch" no-such-list.txt "$work/broken" 1) ||
  fail "sbatch of the broken shard refused"
broken_merge=$(submit_merge "$work/broken" "$(job_id "$broken")") ||
  fail "sbatch of the broken merge refused"

# The array and its merge, as a user submits them, the last shard by itself
# (as a shard re-run alone is): N comes from the scripts' argument, not from
# the array's bounds.
fresh batch
reports=$work/batch-reports
submitted=$(date +%s%N)
array=$(submit_shards "$work/batch" "$reports" 0-$((shards - 2))) || fail "sbatch of the array refused"
last=$(submit_shards "$work/batch" "$reports" $((shards - 1))) || fail "sbatch of the last shard refused"
merge=$(submit_merge "$reports" "$array:$last") || fail "sbatch of the merge refused"
same_as_one_run "an array and a shard by itself" "$work/batch" "$reports" "$merge"
finished=$(date +%s%N)
broken_state=$(job_end "$broken_merge")
[ "$broken_state" = CANCELLED ] ||
  fail "the merge after a failed shard ended '$broken_state', not CANCELLED"
[ ! -e "$work/broken/report.txt" ] || fail "the merge after a failed shard wrote a report"

# Every shard finished and run again, as a user resubmits a whole array: each
# task leaves its report and journal byte for byte and renames nothing.
before=$(sums "$reports")
again=$(submit_shards "$work/batch" "$reports" 0-$((shards - 1))) || fail "sbatch of the array again refused"
merge=$(submit_merge "$reports" "$again") || fail "sbatch of the merge again refused"
same_as_one_run "finished shards run again" "$work/batch" "$reports" "$merge"
[ "$(sums "$reports")" = "$before" ] || fail "finished shards run again changed their reports or journals"

# A shard killed midway (kill -9 at its 40th rename, as the OOM killer or a
# node's failure ends it) fails its task and so cancels the merge; that shard
# then run again by itself finishes the batch.
fresh killed
cat >"$work/kill-once" <<KILL
#!/usr/bin/env bash
if [ "\${SLURM_ARRAY_TASK_ID:-}" = 2 ] && mkdir "$work/killed-once" 2>/dev/null; then
  export ASAN_OPTIONS=detect_leaks=0
  exec strace -f -qq -o /dev/null -e inject=renameat2:signal=KILL:when=40 "$cli" "\$@"
fi
exec "$cli" "\$@"
KILL
chmod +x "$work/kill-once"
DATACHECK_CLI=$work/kill-once
array=$(submit_shards "$work/killed" "$work/killed-reports" 0-$((shards - 1))) || fail "sbatch of the array refused"
merge=$(submit_merge "$work/killed-reports" "$array") || fail "sbatch of the merge refused"
state=$(job_end "$merge")
[ "$state" = CANCELLED ] || fail "the merge after a shard killed midway ended '$state', not CANCELLED"
[ -d "$work/killed-once" ] || fail "shard 2 was not killed"
[ ! -e "$work/killed-reports/shard-2.json" ] || fail "shard 2, killed midway, left a report"
again=$(submit_shards "$work/killed" "$work/killed-reports" 2) || fail "sbatch of shard 2 refused"
merge=$(submit_merge "$work/killed-reports" "$again") || fail "sbatch of the merge refused"
same_as_one_run "a shard killed midway and run again alone" "$work/killed" "$work/killed-reports" "$merge"

# submit.sh, its renames slowed, and a running shard requeued: SIGTERM stops
# the task, which runs again from the start and resumes.
fresh requeued
reports=$work/requeued-reports
cat >"$work/slow" <<SLOW
#!/usr/bin/env bash
export ASAN_OPTIONS=detect_leaks=0
exec strace -f -qq -o /dev/null -e inject=renameat2:delay_enter=5000 "$cli" "\$@"
SLOW
chmod +x "$work/slow"
DATACHECK_CLI=$work/slow
out=$(cd "$work/requeued" && "$scripts/submit.sh" list.txt "$reports" "$shards") ||
  fail "submit.sh refused: $out"
echo "submit.sh: $out"
array=$(echo "$out" | sed -n 's/^shards: job \([0-9]*\); merge: job \([0-9]*\).*/\1/p')
merge=$(echo "$out" | sed -n 's/^shards: job \([0-9]*\); merge: job \([0-9]*\).*/\2/p')
if [ -z "$array" ] || [ -z "$merge" ]; then
  fail "submit.sh printed no job ids: $out"
fi
scontrol show job "$array" | grep -q 'ArrayTaskThrottle=12' ||
  fail "the array was not throttled to 12 shards at once: $(scontrol show job "$array" | grep -o 'ArrayTaskThrottle=[^ ]*' | head -n 1)"
# Limits from docs/scale.md's table for 20,000 entries in 4 shards, 4 at once:
# 5 min + 2 × 5,000 × 4 ÷ 3,000 s and 256 MiB + 600 × 5,000 bytes per shard,
# 5 min + 2 × 20,000 ÷ 100,000 s and 256 MiB + 240 × 20,000 bytes to merge.
if [ "$files" = 20000 ] && [ "$shards" = 4 ]; then
  limits() { scontrol show job "$1" | grep -o -E '(TimeLimit|MinMemoryNode)=[^ ]*' | sort -u | tr '\n' ' '; }
  [ "$(limits "$array")" = "MinMemoryNode=259M TimeLimit=00:06:00 " ] ||
    fail "the shards' limits are not the model's: $(limits "$array")"
  [ "$(limits "$merge")" = "MinMemoryNode=261M TimeLimit=00:05:00 " ] ||
    fail "the merge's limits are not the model's: $(limits "$merge")"
fi
for _ in $(seq 600); do
  [ "$(grep -c '"old"' "$reports/journal-2.jsonl" 2>/dev/null)" -ge 50 ] 2>/dev/null && break
  sleep 0.1
done
[ "$(grep -c '"old"' "$reports/journal-2.jsonl" 2>/dev/null)" -ge 50 ] ||
  fail "shard 2 made no 50 renames in a minute"
scontrol requeue "${array}_2" || fail "scontrol requeue ${array}_2 refused"
# A requeued job waits two minutes before it may start again; this one a few
# seconds: the node refuses a launch whose credential is of the second the
# job's old one was revoked in.
for _ in $(seq 100); do
  scontrol show job "${array}_2" | grep -q 'JobState=PENDING' && break
  sleep 0.1
done
sleep 3
scontrol update JobId="${array}_2" StartTime=now ||
  fail "the requeued shard's start cannot be brought forward"
same_as_one_run "a shard requeued midway (submit.sh)" "$work/requeued" "$reports" "$merge"
restarts=$(scontrol show job "${array}_2" | grep -o 'Restarts=[0-9]*' | cut -d= -f2)
[ "${restarts:-0}" -ge 1 ] || fail "shard 2 was not requeued (Restarts=${restarts:-none})"

# submit.sh --resume after a shard's report was deleted: it submits that
# shard alone, then the merge.
rm "$reports/shard-1.json"
before=$(cd "$reports" && sha256sum shard-0.json shard-2.json shard-3.json)
DATACHECK_CLI=$cli
out=$("$scripts/submit.sh" --resume --time 7 --mem 300M "$reports") ||
  fail "submit.sh --resume refused: $out"
echo "submit.sh --resume: $out"
again=$(echo "$out" | sed -n 's/^shards 1 of 4: job \([0-9]*\); merge: job \([0-9]*\).*/\1/p')
merge=$(echo "$out" | sed -n 's/^shards 1 of 4: job \([0-9]*\); merge: job \([0-9]*\).*/\2/p')
[ -n "$merge" ] || fail "submit.sh --resume did not submit shard 1 alone: $out"
scontrol show job "$again" | grep -q 'TimeLimit=00:07:00' ||
  fail "submit.sh --resume --time 7 gave $(scontrol show job "$again" | grep -o 'TimeLimit=[^ ]*')"
scontrol show job "$again" | grep -q 'MinMemoryNode=300M' ||
  fail "submit.sh --resume --mem 300M gave $(scontrol show job "$again" | grep -o 'MinMemoryNode=[^ ]*')"
same_as_one_run "submit.sh --resume after a shard's report was deleted" "$work/requeued" "$reports" "$merge"
[ "$(cd "$reports" && sha256sum shard-0.json shard-2.json shard-3.json)" = "$before" ] ||
  fail "submit.sh --resume changed the reports that were whole"

# While a job of the batch is still queued, submit.sh --resume submits
# nothing: that job would write the same journal and report.
held=$(job_id "$(sbatch --parsable --hold --wrap=true)") || fail "sbatch --hold refused"
echo "$held" >>"$reports/batch.jobs"
jobs_before=$(cat "$reports/batch.jobs")
if out=$("$scripts/submit.sh" --resume "$reports" 2>&1); then
  fail "submit.sh --resume submitted while job $held of the batch was queued: $out"
fi
case $out in
  *"job $held of this batch is still queued or running"*) ;;
  *) fail "submit.sh --resume with a job queued said: $out" ;;
esac
scancel "$held"
[ "$(cat "$reports/batch.jobs")" = "$jobs_before" ] || fail "submit.sh --resume with a job queued submitted a job"
echo "passed: submit.sh --resume refused while a job of the batch was queued"

# Every report whole: submit.sh --resume submits the merge alone.
before=$(sums "$reports")
out=$("$scripts/submit.sh" --resume "$reports") || fail "submit.sh --resume refused: $out"
merge=$(echo "$out" | sed -n 's/^shards: all 4 reports whole; merge: job \([0-9]*\).*/\1/p')
[ -n "$merge" ] || fail "submit.sh --resume with every report whole said: $out"
same_as_one_run "submit.sh --resume with every report whole" "$work/requeued" "$reports" "$merge"
[ "$(sums "$reports")" = "$before" ] || fail "submit.sh --resume with every report whole changed a report or journal"

# The batch undone as an array, shard 1 first by itself: every name is back,
# the requeued shard's renames before and after its requeue as one run.
undo_shards() {
  local job state
  job=$(cd "$work/requeued" && job_id "$(sbatch --parsable --array="$1" \
    --output="$work/undo-%a.log" "$scripts/datacheck-undo.sbatch" "$reports" "$shards")") ||
    fail "sbatch of the undo of shards $1 refused"
  state=$(job_end "$job")
  [ "$state" = COMPLETED ] || {
    cat "$work"/undo-*.log >&2
    fail "the undo of shards $1 ended '$state'"
  }
}
undo_shards 1
[ -s "$reports/undo-1.json" ] || fail "the undo of shard 1 wrote no report"
undo_shards 0,2-$((shards - 1))
diff <(listing "$work/requeued") <(listing "$work/pristine") >"$work/files.diff" ||
  fail "the undo left files that differ from the batch's: $(head -n 5 "$work/files.diff")"
echo "passed: the undo as an array, one shard by itself first"

echo "array of $shards shards over $files entries and merge: $(((finished - submitted) / 1000000)) ms from submission"
echo "one run over the same entries: $(((one_ended - one_started) / 1000000)) ms"
failed=$(grep -c '^failed' "$work/one-run.txt")
echo "PASSED: merged reports and files equal to one run's in every case ($failed failed entries, exit status $one_status)"
