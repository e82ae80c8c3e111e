#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows command-line verifier under Wine, on real files with Windows
# paths: a folder with a Chinese name, the root of a drive (a Wine drive
# mapping onto a temporary folder), a target that exists and must stay, and a
# list file with a Chinese name. When DATACHECK_HOST_CLI names the Linux
# verifier, it judges a copy of the same files and must leave the same names.
#
#   cli-under-wine.sh <wine launcher> <datacheck-cli.exe>
set -euo pipefail
wine=$1
cli=$2
# shellcheck source=tests/windows/wine-prefix.sh
. "$(dirname "$0")/wine-prefix.sh"

tmp=$(mktemp -d)
drive=""
cleanup() {
  if [ -n "$drive" ]; then
    rm -f "$WINEPREFIX/dosdevices/$drive"
  fi
  drop_wine_prefix
  rm -rf "$tmp"
}
trap cleanup EXIT
use_wine_prefix "$tmp/prefix"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The data files are written by the host's make-data-header.
# shellcheck source=tests/windows/data-header-maker.sh
source "$(dirname "$0")/data-header-maker.sh" "$tmp"

# data_file PATH LENGTH NAMECODE NAMENUMBER EXTENSION RECORDS FORMAT
# (LENGTH as make-data-header's --size takes it: bytes, or expected[+-D])
data_file() {
  "$maker" --size "$2" "$1" "$3" "$4" "$5" "$6" "$7"
}

make_fixture() {  # FOLDER ROOT
  local f=$1 r=$2
  mkdir -p "$f" "$r"
  data_file "$f/XY~0234.05" expected XY 234 0 100 9          # passes
  data_file "$f/XY~234.05" expected XY 234 0 100 9           # wrong name
  data_file "$f/XY~0235.05" expected-100 XY 235 0 100 9      # 100 bytes short
  data_file "$f/ab-12345.17" expected+68 AB 12345 17 20 11
  data_file "$f/旧名.05" expected $'\xca\xfd' 56 0 1 9     # NameCode 数 in GBK
  data_file "$f/XY~0300.05" 15660 XY 300 0 1 10              # unknown format
  data_file "$f/XY~777.05" expected XY 777 0 1 9             # target exists:
  printf 'keep' >"$f/XY~0777.05WN_"
  data_file "$r/XY-07.3" expected XY 7 3 0 11                # drive root, passes
  data_file "$r/XY-7.3" expected XY 7 3 0 11                 # drive root, wrong name
}

expected_folder='XY~0234.05
XY~0234.05WN_
XY~0235.05WS_100
AB-12345.17WN_WS_-68
数~056.05WN_
XY~0300.05
XY~777.05
XY~0777.05WN_'
expected_root='XY-07.3
XY-07.3WN_'

same_names() {  # FOLDER EXPECTED LABEL
  local got want
  got=$(cd "$1" && LC_ALL=C ls -A | sort)
  want=$(printf '%s\n' "$2" | LC_ALL=C sort)
  [ "$got" = "$want" ] || fail "$3: names differ
--- expected
$want
--- found
$got"
}

folder="$tmp/观测 数据"
root=$tmp/drive-root
make_fixture "$folder" "$root"

for letter in x w v u t s r q p o n m; do
  if [ ! -e "$WINEPREFIX/dosdevices/$letter:" ]; then
    drive=$letter:
    break
  fi
done
[ -n "$drive" ] || { echo "no free drive letter in $WINEPREFIX" >&2; exit 1; }
ln -s "$root" "$WINEPREFIX/dosdevices/$drive"
D=${drive^^}

wf=$(winpath "$folder")
printf '%s\r\n' "$D\\XY-07.3" "$D\\XY-7.3" >"$tmp/列表.txt"
status=0
"$wine" "$cli" "$wf\\XY~0234.05" "$wf\\XY~234.05" "$wf\\XY~0235.05" "$wf\\ab-12345.17" \
  "$wf\\旧名.05" "$wf\\XY~0300.05" "$wf\\XY~777.05" "$wf\\不存在.05" \
  --list "$(winpath "$tmp/列表.txt")" >"$tmp/out.txt" 2>"$tmp/err.txt" || status=$?
output=$(tr -d '\r' <"$tmp/out.txt")

[ "$status" -eq 1 ] || fail "exit status $status, expected 1 (some failed)"
[ ! -s "$tmp/err.txt" ] || fail "unexpected error output: $(cat "$tmp/err.txt")"
same_names "$folder" "$expected_folder" "Chinese folder"
same_names "$root" "$expected_root" "drive root $D"
[ "$(cat "$folder/XY~0777.05WN_")" = keep ] || fail "the existing target was replaced"

# Failed entries gather at the top in the order met; each took the place of the
# first entry below the failed ones, which moved down to where it stood.
for line in \
  "failed   $wf\\XY~234.05" \
  "failed   $wf\\XY~0235.05" \
  "failed   $wf\\ab-12345.17" \
  "failed   $wf\\旧名.05" \
  "failed   $wf\\XY~0300.05" \
  "failed   $wf\\XY~777.05" \
  "failed   $D\\XY-7.3" \
  "passed   $wf\\XY~0234.05" \
  "missing  $wf\\不存在.05" \
  "passed   $D\\XY-07.3"; do
  grep -qF -- "$line" <<<"$output" || fail "no line starting: $line"
done
renamed=$(grep -F -- "$wf\\ab-12345.17" <<<"$output" || true)
grep -qF -- "$wf\\AB-12345.17WN_WS_-68" <<<"$renamed" ||
  fail "the new name is not shown with its Windows path: $renamed"
order=$(grep -E '^(passed|failed|missing) ' <<<"$output" | sed -E 's/: .*//; s/.*\\//' | paste -sd'|')
[ "$order" = "XY~234.05|XY~0235.05|ab-12345.17|旧名.05|XY~0300.05|XY~777.05|XY-7.3|不存在.05|XY-07.3|XY~0234.05" ] ||
  fail "order of entries: $order"
grep -qF '7个文件有问题!' <<<"$output" || fail "no summary of 7 failed files"

if [ -n "${DATACHECK_HOST_CLI:-}" ]; then
  make_fixture "$tmp/linux/观测 数据" "$tmp/linux/root"
  linux_status=0
  "$DATACHECK_HOST_CLI" "$tmp/linux/观测 数据"/* "$tmp/linux/root"/* >/dev/null || linux_status=$?
  [ "$linux_status" -eq 1 ] || fail "Linux verifier exit status $linux_status"
  # The target file XY~0777.05WN_ is itself listed there and fails as well;
  # what counts is that both leave the same names.
  same_names "$tmp/linux/观测 数据" "$expected_folder" "Linux, same fixture"
  same_names "$tmp/linux/root" "$expected_root" "Linux, drive root fixture"
else
  echo "note: DATACHECK_HOST_CLI not set, not compared with the Linux verifier"
fi

if [ "$failures" -ne 0 ]; then
  echo "--- output of datacheck-cli.exe"
  echo "$output"
  exit 1
fi
echo "datacheck-cli.exe under Wine: all checks passed"
