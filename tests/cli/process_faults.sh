#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line verifier as a real process in a hostile world: what only a
# process shows (closed descriptors, a full disk, a broken pipe, a process
# limit that refuses threads, a report file on a full disk). Usage:
# process_faults.sh PATH/TO/datacheck-cli
set -u
cli=$1
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
failures=0
# Runs that may rename write their journal here, not into the user's state
# folder; the unprivileged runs below write it too.
mkdir "$work/state"
chmod 777 "$work/state"
export XDG_STATE_HOME="$work/state"

# expect NAME STATUS PATTERN: the last run's exit status and standard error.
expect() {
    if [[ $status -ne $2 ]] || ! grep -q -- "$3" "$work/err"; then
        echo "FAIL: $1: status $status (want $2), stderr: $(cat "$work/err")"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

: >"$work/empty"
chmod 644 "$work/empty"
paths=("$work/empty" "$work/nothing")

"$cli" --list - "${paths[@]}" <&- >/dev/null 2>"$work/err"
status=$?
expect "closed standard input" 2 "list -: Bad file descriptor"

"$cli" "${paths[@]}" >/dev/full 2>"$work/err"
status=$?
expect "full disk" 4 "cannot write the output: No space left on device"

"$cli" "${paths[@]}" >&- 2>"$work/err"
status=$?
expect "closed standard output" 4 "cannot write the output: Bad file descriptor"

# --output on a disk that fills up midway (a file size limit: writes past it
# fail with EFBIG; SIGXFSZ ignored, as a program that handles it sees): the
# old report stays whole and no temporary is left beside it.
mkdir "$work/reports"
for i in $(seq 1 3000); do echo "$work/nothing-$i"; done >"$work/many"
echo "the report of an earlier run" >"$work/reports/report"
(
    trap '' XFSZ
    prlimit --fsize=20000 -- "$cli" --dry-run --list "$work/many" --output "$work/reports/report"
) >"$work/out" 2>"$work/err"
status=$?
expect "--output on a full disk" 4 "cannot write the output: File too large"
if [[ $(cat "$work/reports/report") != "the report of an earlier run" ]] ||
    [[ $(ls -A "$work/reports") != report ]] || [[ -s "$work/out" ]]; then
    echo "FAIL: --output on a full disk: left $(ls -A "$work/reports"): $(head -c 200 "$work/reports/report")"
    failures=$((failures + 1))
fi
# The same run with room: the report standard output would get, in its place.
"$cli" --dry-run --list "$work/many" >"$work/expected" 2>/dev/null
"$cli" --dry-run --list "$work/many" --output "$work/reports/report" >"$work/out" 2>"$work/err"
status=$?
echo "(no message)" >>"$work/err"
expect "--output with room" 3 "(no message)"
if ! cmp -s "$work/expected" "$work/reports/report" || [[ $(ls -A "$work/reports") != report ]]; then
    echo "FAIL: --output with room: left $(ls -A "$work/reports")"
    failures=$((failures + 1))
fi

# A pipe whose reader is gone before the first write: the reader closes its
# end, then lets the writer go on through a FIFO.
mkfifo "$work/go"
{
    read -r _ <"$work/go"
    "$cli" "${paths[@]}" 2>"$work/err"
    echo $? >"$work/status"
} | {
    exec 0<&-
    echo >"$work/go"
}
status=$(cat "$work/status")
expect "broken pipe" 4 "cannot write the output: Broken pipe"

# Root passes every permission and process limit: the tests below run as an
# unprivileged user.
unprivileged=()
if [[ $(id -u) -eq 0 ]]; then
    # with a journal of its own: the one above belongs to root
    mkdir "$work/state-nobody"
    chmod 777 "$work/state-nobody"
    unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups
        env XDG_STATE_HOME="$work/state-nobody")
fi

# A folder without search permission: the file in it is missing, with the reason.
mkdir "$work/locked"
: >"$work/locked/XY~0234.05"
chmod 600 "$work/locked"
"${unprivileged[@]}" "$cli" "$work/locked/XY~0234.05" >"$work/out" 2>"$work/err"
status=$?
chmod 700 "$work/locked"
echo "(no message)" >>"$work/err"
expect "folder without search permission" 3 "(no message)"
if ! grep -qx "missing  $work/locked/XY~0234.05: Permission denied" "$work/out"; then
    echo "FAIL: folder without search permission: report: $(cat "$work/out")"
    failures=$((failures + 1))
fi

# No thread may start: a process limit of one. The sanitizers' leak check
# needs a thread of its own.
ASAN_OPTIONS=detect_leaks=0 "${unprivileged[@]}" prlimit --nproc=1:1 -- "$cli" "${paths[@]}" >"$work/out" 2>"$work/err"
status=$?
echo "(no message)" >>"$work/err"
expect "no reader thread" 1 "(no message)"
if ! grep -q "^missing  $work/nothing$" "$work/out" ||
    ! grep -q "^failed   $work/empty: incomplete header" "$work/out"; then
    echo "FAIL: no reader thread: report: $(cat "$work/out")"
    failures=$((failures + 1))
fi

exit $((failures > 0))
