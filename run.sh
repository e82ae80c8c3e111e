#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the optimised programs and starts the desktop
# program build/release/datacheck (which takes no arguments). With arguments it
# runs the command-line verifier build/release/datacheck-cli instead.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release
if [ $# -eq 0 ]; then
  exec build/release/datacheck
fi
exec build/release/datacheck-cli "$@"
