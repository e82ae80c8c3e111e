#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it.
# Arguments go to the command-line verifier.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release
if [ $# -eq 0 ]; then
  exec build/release/datacheck-cli --help
fi
exec build/release/datacheck-cli "$@"
