#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package-lintian.sh BUILD_DIR hardened|not-hardened
#
# Packages BUILD_DIR's install as a .deb with its own CPack configuration (the
# one `cpack --preset deb` uses on the release tree), then checks what a user
# of the package meets: the long description is prose, the copyright file
# holds the program's licence and every compiled-in or linked library's
# notice, both manual pages render without a warning, the bash completion is
# where bash-completion looks and parses, the desktop entry and the AppStream
# metadata validate, and lintian finds no error in the package (warnings are
# allowed) and, for a hardened tree (cmake/Hardening.cmake: the release
# build, not the sanitizer ones), no missing hardening. Exit 77 (skipped) when dpkg-deb,
# lintian, groff, man, appstreamcli or desktop-file-validate is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
hardening=${2:-hardened}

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
for tool in dpkg-deb lintian groff man cmake cpack appstreamcli desktop-file-validate; do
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

# The long description: prose, not a CMake list whose items reach the control
# file each behind a ';'.
description=$(dpkg-deb -f "$deb" Description)
if grep -qE '^ ?;' <<<"$description"; then
  fail "a line of the description starts with ';': $description"
fi
echo "description: prose"

# The copyright file: machine-readable, the program under GPL-3+ with the
# pointer to Debian's copy of the text, and the notice of each library the
# executables compile in or link: CLI11 (BSD-3-clause) and nlohmann-json
# (Expat) with their holders and full texts, Qt 6 (LGPL-3).
copyright="$root/usr/share/doc/datacheck/copyright"
[ -f "$copyright" ] || fail "the package holds no copyright file"
notices=(
  'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
  'License: GPL-3+'
  'the Free Software Foundation, either version 3 of the License, or'
  '/usr/share/common-licenses/GPL-3'
  'License: BSD-3-clause'
  'University of Cincinnati, developed by Henry Schreiner'
  'Redistribution and use in source and binary forms, with or without'
  'SUCH DAMAGE.'
  'License: Expat'
  'Niels Lohmann'
  'The above copyright notice and this permission notice shall be included in all'
  'License: LGPL-3'
  'Qt 6'
  '/usr/share/common-licenses/LGPL-3'
)
for notice in "${notices[@]}"; do
  grep -qF -- "$notice" "$copyright" || fail "the copyright file lacks: $notice"
done
echo "copyright: the licence and every library's notice"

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

# The desktop program's entry and its AppStream metadata, as software
# centres read them.
if [ -x "$root/usr/bin/datacheck" ]; then
  entry="$root/usr/share/applications/datacheck.desktop"
  metainfo="$root/usr/share/metainfo/invalid.datacheck.datacheck.metainfo.xml"
  [ -f "$entry" ] || fail "the desktop entry is not in the package"
  [ -f "$metainfo" ] || fail "the AppStream metadata is not in the package"
  verdict=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $verdict"
  [ -z "$verdict" ] || fail "desktop-file-validate: $verdict"
  grep -q '^Keywords=' "$entry" || fail "the desktop entry has no Keywords"
  grep -q '^Keywords\[zh_CN\]=' "$entry" || fail "the desktop entry has no Chinese Keywords"
  verdict=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
    fail "appstreamcli rejects the metadata: $verdict"
  grep -q 'launchable type="desktop-id">datacheck.desktop<' "$metainfo" ||
    fail "the metadata does not launch datacheck.desktop"
  echo "desktop entry and AppStream metadata: valid"
fi

# Any error fails, and so does an executable without Debian's hardening;
# other warnings and notes are shown but allowed. lintian's own failure (no
# verdict at all) fails too.
status=0
lintian -I --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then
  fail "lintian reports errors in the package (the lines starting with E: above)"
fi
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
if [ "$hardening" = hardened ]; then
  if grep -E 'hardening-no-(bindnow|fortify-functions|relro|pie)' "$work/lintian.log"; then
    fail "lintian finds executables without Debian's hardening (above)"
  fi
  echo "lintian: no errors, hardened"
else
  echo "lintian: no errors (hardening not checked: this tree is not hardened)"
fi
