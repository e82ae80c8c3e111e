#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ./run.sh [ARGUMENTS...]
#
# Installs what building and running need (tools/install-deps.sh --run),
# builds the two optimised programs and starts the desktop program
# build/release/datacheck (which takes no arguments). With arguments it runs
# the command-line verifier build/release/datacheck-cli instead, in the
# caller's folder, so that relative paths are the caller's. Everything the
# installation and the build print goes to standard error: standard output is
# the program's alone (./run.sh --json FILE > report.json).
set -euo pipefail
source=$(cd "$(dirname "$0")" && pwd)
build=$source/build/release

exec 3>&1 1>&2
"$source/tools/install-deps.sh" --run
if [ ! -f "$build/CMakeCache.txt" ]; then
  # Without the test libraries (--run does not install them) the tree is
  # configured without tests and benchmarks; the preset names both, so that
  # its next configure with them installed (./test.sh) turns them on again.
  libraries=()
  for p in libgtest-dev libbenchmark-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
      libraries=(-DDATACHECK_BUILD_TESTS=OFF -DDATACHECK_BUILD_BENCH=OFF)
  done
  cmake -S "$source" --preset release "${libraries[@]}"
fi
cmake --build "$build" --target datacheck-cli datacheck
exec 1>&3 3>&-

if [ $# -eq 0 ]; then
  exec "$build/datacheck"
fi
exec "$build/datacheck-cli" "$@"
