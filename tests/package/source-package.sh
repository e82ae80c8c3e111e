#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# source-package.sh SOURCE_DIR
#
# The Debian source package (debian/): the files git knows of SOURCE_DIR are
# copied into a temporary folder, built there by `dpkg-buildpackage -us -uc
# -b`, and lintian must find neither an error nor a warning in what it built.
# Nothing is written into SOURCE_DIR. The build runs on every core
# (DEB_BUILD_OPTIONS=parallel=N from nproc) unless DEB_BUILD_OPTIONS names a
# parallel=N of its own. Exit 77 (skipped) when dpkg-buildpackage, dh,
# lintian or git is missing.
set -euo pipefail
source=$(cd "$1" && pwd)

skip() {
  echo "=================================================================="
  echo "SKIPPED: the source package test: $*"
  echo "=================================================================="
  exit 77
}
fail() {
  echo "FAILED: $*"
  exit 1
}
for tool in dpkg-buildpackage dh lintian git; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/install-deps.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree as git has it (symbolic links kept: debian/copyright and
# debian/changelog point into packaging/deb), without any build folder.
tree="$work/datacheck"
mkdir "$tree"
(cd "$source" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$tree"
[ -x "$tree/debian/rules" ] || fail "debian/rules is not in the tree git knows"

options=${DEB_BUILD_OPTIONS:-}
[[ "$options" == *parallel=* ]] || options="${options:+$options }parallel=$(nproc)"
status=0
(cd "$tree" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/build.log"
  fail "dpkg-buildpackage ended with status $status"
fi
debs=("$work"/datacheck_*.deb)
[ -f "${debs[0]}" ] || fail "dpkg-buildpackage wrote no datacheck_*.deb"
echo "package: $(basename "${debs[0]}")"
# The listing first: grep -q would stop reading it, and under pipefail
# dpkg-deb's broken pipe would count as no desktop program.
contents=$(dpkg-deb -c "${debs[0]}")
grep -q './usr/bin/datacheck$' <<<"$contents" || fail "the package holds no desktop program"

# The whole upload: the package, its debug symbols and the .changes.
changes=("$work"/datacheck_*.changes)
status=0
lintian -I --tag-display-limit 0 "${changes[0]}" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
if grep -qE '^(E|W): ' "$work/lintian.log"; then
  fail "lintian reports errors or warnings (the lines starting with E: or W: above)"
fi
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
echo "lintian: no errors, no warnings"
