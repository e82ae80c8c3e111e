#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when clang-format-14 would change any of the project's own C++ files
# (the ones git tracks, plus new ones it does not ignore), or when shellcheck
# warns about one of its shell scripts (every *.sh, run.sh, test.sh, .ci/run),
# or when an include crosses the layers (tools/check-includes.sh). Fix with
#   clang-format-14 -i FILE...
# and by what shellcheck and the include check say; shellcheck's notes of
# style (severity info) do not count.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ "${#files[@]}" -eq 0 ]; then
  echo "check-format: no C++ files found" >&2
  exit 1
fi
if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above are not formatted; run clang-format-14 -i on them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"

# From the repository's root, so that the scripts' "shellcheck source=" notes
# name the files they source.
mapfile -t scripts < <(git ls-files --cached --others --exclude-standard -- '*.sh' run.sh test.sh .ci/run completion/datacheck-cli)
if ! shellcheck --external-sources --severity=warning "${scripts[@]}"; then
  echo "check-format: shellcheck warns about the scripts above" >&2
  exit 1
fi
echo "check-format: ${#scripts[@]} scripts pass shellcheck"

# The layers: what each folder may include.
./tools/check-includes.sh
