#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package-lintian.sh BUILD_DIR
#
# Packages BUILD_DIR's install as a .deb with its own CPack configuration (the
# one `cpack --preset deb` uses on the release tree), then checks what a user
# of the package meets: both manual pages render without a warning, the bash
# completion is where bash-completion looks and parses, and lintian finds no
# error in the package (warnings are allowed). Exit 77 (skipped) when
# dpkg-deb, lintian, groff or man is missing.
set -euo pipefail
build=$(cd "$1" && pwd)

skip() {
  echo "=================================================================="
  echo "SKIPPED: the package test: $*"
  echo "=================================================================="
  exit 77
}
fail() {
  echo "FAILED: $*"
  exit 1
}
for tool in dpkg-deb lintian groff man cmake cpack; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/install-deps.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree as it is built: installed into a staging folder (stripped, as the
# release package's CPACK_STRIP_FILES does), then packed with the tree's own
# CPack configuration, which gives the control fields and dpkg-shlibdeps'
# dependencies. Packing the staged folder instead of letting cpack install
# the project keeps cpack from building the whole tree again under ctest.
stage="$work/stage"
if ! cmake --install "$build" --prefix "$stage/usr" --strip >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "the build tree could not be installed (is it built?)"
fi
cat >"$work/CPackStaged.cmake" <<END
include("$build/CPackConfig.cmake")
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "$stage;.")
END
if ! cpack --config "$work/CPackStaged.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack could not build the package"
fi
debs=("$work"/datacheck_*.deb)
[ -f "${debs[0]}" ] || fail "cpack wrote no datacheck_*.deb into $work"
deb=${debs[0]}
echo "package: $(basename "$deb")"

root="$work/root"
dpkg-deb -x "$deb" "$root"

# The manual pages: each present, compressed, and rendered without a warning.
pages=(datacheck-cli)
[ -x "$root/usr/bin/datacheck" ] && pages+=(datacheck)
for page in "${pages[@]}"; do
  gz="$root/usr/share/man/man1/$page.1.gz"
  [ -f "$gz" ] || fail "the manual page $page(1) is not in the package"
  warnings=$(zcat "$gz" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1) ||
    fail "groff could not render $page(1): $warnings"
  [ -z "$warnings" ] || fail "groff warns on $page(1): $warnings"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$gz" 2>&1 >/dev/null) ||
    fail "man -l could not show $page(1): $warnings"
  [ -z "$warnings" ] || fail "man -l warns on $page(1): $warnings"
  echo "manual page $page(1): renders"
done

completion="$root/usr/share/bash-completion/completions/datacheck-cli"
[ -f "$completion" ] || fail "the bash completion is not in the package"
bash -n "$completion" || fail "the bash completion does not parse"
echo "bash completion: present"

# Any error fails; warnings and notes are shown but allowed. lintian's own
# failure (no verdict at all) fails too.
status=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then
  fail "lintian reports errors in the package (the lines starting with E: above)"
fi
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
echo "lintian: no errors"
