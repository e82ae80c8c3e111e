#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shards of a batch and their merge on one machine, without a scheduler:
# runs the xargs recipe of docs/scale.md as it is written there over 4 shards
# of a batch, and compares the merged report and the files on disk with one
# run over a copy: run whole; cut by kill -9 of all its processes midway and
# run again; stopped by SIGINT, as Ctrl+C stops it, and run again; run again
# once finished (reports and journals unchanged); a shard that fails skips
# the merge.
#
#   shards-without-scheduler.sh DATACHECK-CLI MAKE-SHARD-BATCH [FILES]
set -uo pipefail

cli=$(realpath "$1")
make_batch=$(realpath "$2")
files=${3:-6000}
doc=$(realpath "$(dirname "$0")/../../docs/scale.md")

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The recipe: the code block after its marker in the page.
recipe=$(awk '/^<!-- the recipe tests\/slurm\/shards-without-scheduler.sh runs -->$/ { found = 1; next }
  found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' "$doc")
[ -n "$recipe" ] || fail "no recipe after its marker in $doc"

if ! "$cli" --help 2>/dev/null | grep -q -- '--resume'; then
  echo "SKIPPED: datacheck-cli has no --resume, which the recipe passes: every case needs it"
  exit 0
fi

work=$(mktemp -d /tmp/datacheck-shards.XXXXXX)
group=""
cleanup() {
  # The recipe's processes, if a case left them, by their group's id.
  [ -z "$group" ] || kill -KILL -- "-$group" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$make_batch" "$work/pristine" "$files" 11 || fail "cannot make the batch"
cp -a "$work/pristine" "$work/one-run"
(cd "$work/one-run" && "$cli" --quiet --list list.txt >"$work/one-run.txt")
one_status=$?
[ -s "$work/one-run.txt" ] || fail "the one run wrote no report (exit status $one_status)"
listing() { (cd "$1" && find . -type f ! -name list.txt -printf '%p %s\n' | LC_ALL=C sort); }

# datacheck-cli on PATH, as the recipe names it: the program itself, or with
# its renames slowed so that a cut falls midway.
mkdir -p "$work/bin" "$work/slow-bin"
ln -s "$cli" "$work/bin/datacheck-cli"
cat >"$work/slow-bin/datacheck-cli" <<SLOW
#!/usr/bin/env bash
export ASAN_OPTIONS=detect_leaks=0
exec strace -f -qq -o /dev/null -e inject=renameat2:delay_enter=3000 "$cli" "\$@"
SLOW
chmod +x "$work/slow-bin/datacheck-cli"

# Runs the recipe in folder $1 with reports in $2 and datacheck-cli from $3,
# in the background as the leader of a process group of its own, whose id is
# then in $group: exec keeps one process from the subshell to the recipe's
# shell, and setsid, not a group's leader there, forks no other.
start_recipe() {
  (cd "$1" && exec env PATH="$3:$PATH" LIST=list.txt REPORTS="$2" N=4 P=3 \
    setsid bash -c "$recipe" >"$work/recipe.out" 2>&1) &
  group=$!
}
# Runs the recipe to its end; its exit status.
run_recipe() {
  (cd "$1" && PATH=$3:$PATH LIST=list.txt REPORTS=$2 N=4 P=3 bash -c "$recipe" \
    >"$work/recipe.out" 2>&1)
}
# The case $1 passes when the recipe ended with status $4 and the report in
# $3 and the files in $2 are the one run's.
same_as_one_run() {
  [ "$4" = "$one_status" ] || fail "$1: the recipe ended $4, the one run $one_status: $(cat "$work/recipe.out")"
  cmp -s "$3/report.txt" "$work/one-run.txt" ||
    fail "$1: the merged report differs from the one run's: $(diff "$3/report.txt" "$work/one-run.txt" | head -n 5)"
  diff <(listing "$2") <(listing "$work/one-run") >"$work/files.diff" ||
    fail "$1: the files differ from the one run's: $(head -n 5 "$work/files.diff")"
  echo "passed: $1"
}
# Cuts the recipe in folder $1 (reports $2) with signal $3 to its whole
# process group once some shard journal holds 30 renames, and waits for it.
cut_midway() {
  start_recipe "$1" "$2" "$work/slow-bin"
  local renames=0
  for _ in $(seq 600); do
    renames=$(cat "$2"/journal-*.jsonl 2>/dev/null | grep -c '"old"')
    [ "$renames" -lt 30 ] || break
    sleep 0.05
  done
  [ "$renames" -ge 30 ] || fail "no 30 renames in 30 s"
  kill "-$3" -- "-$group"
  { wait "$group"; } 2>/dev/null
  group=""
  [ ! -e "$2/report.txt" ] || fail "a recipe cut by $3 midway wrote the merged report"
}
sums() { (cd "$1" && sha256sum shard-*.json journal-*.jsonl); }

cp -a "$work/pristine" "$work/whole"
run_recipe "$work/whole" "$work/whole-reports" "$work/bin"
same_as_one_run "the recipe" "$work/whole" "$work/whole-reports" $?

before=$(sums "$work/whole-reports")
run_recipe "$work/whole" "$work/whole-reports" "$work/bin"
same_as_one_run "the recipe run again once finished" "$work/whole" "$work/whole-reports" $?
[ "$(sums "$work/whole-reports")" = "$before" ] ||
  fail "the recipe run again once finished changed the shards' reports or journals"

for signal in KILL INT; do
  cp -a "$work/pristine" "$work/cut-$signal"
  cut_midway "$work/cut-$signal" "$work/cut-$signal-reports" "$signal"
  run_recipe "$work/cut-$signal" "$work/cut-$signal-reports" "$work/bin"
  same_as_one_run "the recipe cut by SIG$signal midway and run again" "$work/cut-$signal" \
    "$work/cut-$signal-reports" $?
done

# A shard that fails (the list is gone): the others end, the merge is skipped.
mkdir -p "$work/no-list"
(cd "$work/no-list" && PATH=$work/bin:$PATH LIST=list.txt REPORTS=$work/no-list-reports N=4 P=3 \
  bash -c "$recipe" >"$work/recipe.out" 2>&1)
status=$?
[ "$status" = 123 ] || fail "the recipe without its list ended $status, not 123: $(cat "$work/recipe.out")"
[ ! -e "$work/no-list-reports/report.txt" ] || fail "the recipe without its list wrote a merged report"
echo "passed: a shard that fails skips the merge"
echo "PASSED: the recipe's merged reports and files equal one run's in every case"
