#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when clang-format 14 would change any of the project's own C++ files
# (the ones git tracks, plus new ones it does not ignore), or when shellcheck
# warns about one of its shell scripts (every *.sh, run.sh, test.sh, .ci/run),
# or when an include crosses the layers (tools/check-includes.sh). Fix with
#   clang-format-14 -i FILE...
# and by what shellcheck and the include check say; shellcheck's notes of
# style (severity info) do not count.
#
# The project's style is clang-format 14's output, and later versions format
# the same files differently: where no clang-format 14 is installed (as
# clang-format-14, or as a clang-format of that version) the C++ check is
# skipped, saying so, and the scripts and the includes are still checked.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null &&
    "$candidate" --version | grep -q 'clang-format version 14\.'; then
    clang_format=$candidate
    break
  fi
done

if [ -z "$clang_format" ]; then
  echo "check-format: SKIPPED the C++ format check: no clang-format 14 is installed" \
    "(the project's style is its output; tools/install-deps.sh installs clang-format-14" \
    "where the release offers it)" >&2
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
  if [ "${#files[@]}" -eq 0 ]; then
    echo "check-format: no C++ files found" >&2
    exit 1
  fi
  if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
    echo "check-format: the files above are not formatted; run $clang_format -i on them" >&2
    exit 1
  fi
  echo "check-format: ${#files[@]} files formatted"
fi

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
