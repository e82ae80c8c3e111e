#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ./test.sh [--quick] [CTEST ARGUMENTS...]
#
# Installs what is missing, checks the formatting, builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole suite
# through CTest; then the core and CLI tests under ThreadSanitizer, the
# address-space limits on the release build (a sanitizer's build cannot run
# under them), the same for Windows under Wine (tools/test-windows.sh), and the
# fuzz targets.
#
# --quick stops after the AddressSanitizer suite: no ThreadSanitizer, Wine or
# fuzzing. Further arguments go to ctest (./test.sh --quick -R Cli).
set -euo pipefail
cd "$(dirname "$0")"
quick=false
if [ "${1:-}" = "--quick" ]; then
  quick=true
  shift
fi
./tools/install-deps.sh
./tools/check-format.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan "$@"
if $quick; then
  exit 0
fi
# The core and command-line tests again under ThreadSanitizer: a run reads
# ahead on worker threads.
cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan "$@"
# The verifier under address-space limits: a sanitizer's build cannot even
# start under them, so these run on the release build.
cmake --preset release
cmake --build --preset release --target datacheck-cli make-data-header
ctest --preset release -R '^cli_machine_limits$'
# The same suite cross-built for Windows and run under Wine.
./tools/test-windows.sh "$@"
# The fuzz targets, built with clang: replay the corpus, then fuzz briefly.
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz
