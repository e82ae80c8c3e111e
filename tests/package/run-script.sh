#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run-script.sh SOURCE_DIR MAKE_DATA_HEADER
#
# ./run.sh as a user calls it: from another folder, by a relative path, with
# a relative data file, `--dry-run --json`. Its standard output must be the
# verifier's JSON report alone (one object: the installation and the build
# write to standard error), and the file must be judged where the caller
# named it, not in the source folder. The release build must exist already
# (run.sh then only checks it is up to date): exit 77 (skipped) without it or
# without jq.
set -euo pipefail
source=$(cd "$1" && pwd)
maker=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

skip() {
  echo "=================================================================="
  echo "SKIPPED: the run.sh test: $*"
  echo "=================================================================="
  exit 77
}
fail() {
  echo "FAILED: $*"
  exit 1
}
command -v jq >/dev/null || skip "jq is not installed (tools/install-deps.sh installs it)"
if [ ! -f "$source/build/release/CMakeCache.txt" ] || [ ! -x "$source/build/release/datacheck-cli" ]; then
  skip "no release build in $source/build/release (cmake --preset release && cmake --build --preset release)"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/caller" "$work/caller/obs"
cd "$work/caller"
# Format 11, no records, the size it must have, but named in lower case: it
# fails for its name, and a dry run leaves it as it is.
"$maker" --size expected obs/xy-1000.05 XY 1000 0 0 11

script=$(realpath --relative-to=. "$source/run.sh")
status=0
"$script" --dry-run --json obs/xy-1000.05 >report.json 2>build.log || status=$?
if [ "$status" -ne 1 ]; then
  tail -n 30 build.log
  fail "run.sh ended with status $status, not 1 (a file failed)"
fi

jq -s -e 'length == 1 and (.[0] | type == "object")' report.json >/dev/null ||
  fail "standard output is not one JSON object: $(head -c 600 report.json)"
jq -e '.dry_run == true and .failed == 1 and (.files | length == 1)' report.json >/dev/null ||
  fail "the report is not that of one failed file in a dry run: $(cat report.json)"
jq -e '.files[0].path == "obs/xy-1000.05" and .files[0].status == "failed"
       and .files[0].renamed == false' report.json >/dev/null ||
  fail "the file is not reported failed under the caller's path: $(cat report.json)"
[ -f obs/xy-1000.05 ] || fail "the dry run renamed the file"
echo "run.sh: one JSON object on standard output, the file judged in the caller's folder"
