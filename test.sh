#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole suite through CTest; then the
# same for Windows under Wine (tools/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan "$@"
# The same suite cross-built for Windows and run under Wine.
./tools/test-windows.sh "$@"
