#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under Wine: a silent install into a temporary folder
# (the programs, the licence and the notices), the installed command-line
# verifier on a data file, a silent uninstall, and
# then nothing of it left: no file or folder, no Start-menu entry, no registry
# key.
#
#   installer-under-wine.sh <wine launcher> <datacheck-<version>-win64.exe> [PROGRAM.exe...]
#
# The PROGRAM arguments name the executables the installer must put into bin\
# (datacheck-cli.exe always).
set -euo pipefail
wine=$1
installer=$2
shift 2
programs=(datacheck-cli.exe "$@")
# shellcheck source=tests/windows/wine-prefix.sh
. "$(dirname "$0")/wine-prefix.sh"

tmp=$(mktemp -d)
cleanup() {
  drop_wine_prefix
  rm -rf "$tmp"
}
trap cleanup EXIT
use_wine_prefix "$tmp/prefix"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What the prefix holds outside its temporary folders, and its registry, as
# text to compare before and after.
# The user's rename journal and its lock file (AppData/Local/datacheck), which
# the installed verifier's run below makes, are the user's and outlive an
# uninstall: they are left out.
snapshot() {  # NAME
  (cd "$WINEPREFIX/drive_c" && find . -path '*/[Tt]emp' -prune -o \
    -path './users/*/AppData/Local/datacheck' -prune -o -print | LC_ALL=C sort) \
    >"$tmp/$1.files"
  : >"$tmp/$1.reg"
  for key in 'HKEY_LOCAL_MACHINE\Software' 'HKEY_CURRENT_USER\Software'; do
    "$wine" regedit /E "$(winpath "$tmp/export.reg")" "$key" >/dev/null 2>&1 || true
    # regedit writes UTF-16; only lines that name the program matter.
    iconv -f UTF-16 -t UTF-8 "$tmp/export.reg" 2>/dev/null | tr -d '\r' |
      grep -i 'datacheck' >>"$tmp/$1.reg" || true
  done
}

# Other programs' settings may name it already (Qt's file dialog remembers a
# folder of the end-to-end drive): what counts is the difference.
snapshot before
grep -qi 'Uninstall\\datacheck' "$tmp/before.reg" &&
  fail "the prefix holds an uninstall entry before the install: $(cat "$tmp/before.reg")"

# /D= must be the last argument and is taken as it stands (no quotes).
target=$tmp/programs/datacheck
status=0
"$wine" "$installer" /S "/D=$(winpath "$target")" || status=$?
[ "$status" -eq 0 ] || fail "the installer exited with $status"

for program in "${programs[@]}" ; do
  [ -f "$target/bin/$program" ] || fail "bin\\$program was not installed"
done
[ -f "$target/Uninstall.exe" ] || fail "no uninstaller in $target"
# The licence and the notices of the libraries linked in, beside bin\.
for notice in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [ -s "$target/$notice" ] || fail "$notice was not installed"
done
grep -q "GNU GENERAL PUBLIC LICENSE" "$target/LICENSE.txt" || fail "LICENSE.txt is not the GPL"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/datacheck"
if [ "${#programs[@]}" -gt 1 ]; then
  [ -f "$menu/用于特定数据大小检查.lnk" ] ||
    fail "no Start-menu entry 用于特定数据大小检查.lnk in $menu: $(ls "$menu" 2>&1)"
fi
snapshot installed
grep -qi 'Uninstall\\datacheck' "$tmp/installed.reg" ||
  fail "no uninstall entry in the registry: $(cat "$tmp/installed.reg")"

# The installed verifier on a data file whose name is wrong: XY / 234 / 0 /
# 100 records / format 9 wants 1,179,900 bytes named XY~0234.05.
data=$tmp/data
mkdir -p "$data"
# shellcheck source=tests/windows/data-header-maker.sh
source "$(dirname "$0")/data-header-maker.sh" "$tmp"
"$maker" --size expected "$data/XY~234.05" XY 234 0 100 9
status=0
output=$("$wine" "$target/bin/datacheck-cli.exe" "$(winpath "$data/XY~234.05")" | tr -d '\r') || status=$?
[ "$status" -eq 1 ] || fail "the installed datacheck-cli.exe exited with $status, expected 1"
grep -qF 'wrong name' <<<"$output" || fail "unexpected output of the installed verifier: $output"
[ -f "$data/XY~0234.05WN_" ] || fail "the installed verifier did not rename: $(ls "$data")"

# The uninstaller copies itself to the temporary folder and goes on from there,
# so its first process returns at once: wait for the folder to go.
"$wine" "$target/Uninstall.exe" /S || fail "the uninstaller exited with $?"
for _ in $(seq 120); do
  [ -e "$target" ] || break
  sleep 0.5
done
[ -e "$target" ] && fail "left behind in $target: $(cd "$target" && find . | tr '\n' ' ')"
[ -e "$menu" ] && fail "the Start-menu folder is left: $(ls "$menu")"
snapshot after
diff "$tmp/before.files" "$tmp/after.files" >"$tmp/files.diff" ||
  fail "files left in the prefix after the uninstall: $(cat "$tmp/files.diff")"
diff "$tmp/before.reg" "$tmp/after.reg" >"$tmp/reg.diff" ||
  fail "registry entries left after the uninstall: $(cat "$tmp/reg.diff")"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "installer under Wine: installed, ran, uninstalled, nothing left behind"
