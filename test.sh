#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole suite through CTest; then the
# core and CLI tests under ThreadSanitizer, the same for Windows under Wine
# (tools/test-windows.sh), and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan "$@"
# The core and command-line tests again under ThreadSanitizer: a run reads
# ahead on worker threads.
cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan "$@"
# The same suite cross-built for Windows and run under Wine.
./tools/test-windows.sh "$@"
# The fuzz targets, built with clang: replay the corpus, then fuzz briefly.
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz
