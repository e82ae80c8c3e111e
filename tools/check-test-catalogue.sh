#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the test catalogue (tests/README.md) does not name a test file:
# a tests/**/*Test.cpp, a fuzzer (tests/**/*Fuzzer.cpp) or a shell script
# under tests/ that a CMakeLists.txt there registers with add_test. Its file
# name is enough, unless two test files share it: then the catalogue names it
# by its path from the repository root ("tests/core/JournalTest.cpp").
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
catalogue=tests/README.md

# The scripts named inside add_test( ... ), which may span lines.
registered_scripts() {
  find tests -name CMakeLists.txt -print0 | sort -z | while IFS= read -r -d '' list; do
    awk -v dir="$(dirname "$list")" '
      /add_test[ \t]*\(/ { inside = 1; depth = 0 }
      inside {
        line = $0
        sub(/#.*/, "", line)
        rest = line
        while (match(rest, /[A-Za-z0-9_.-]+\.sh/)) {
          print dir "/" substr(rest, RSTART, RLENGTH)
          rest = substr(rest, RSTART + RLENGTH)
        }
        depth += gsub(/\(/, "(", line) - gsub(/\)/, ")", line)
        if (depth <= 0) inside = 0
      }
    ' "$list"
  done
}

mapfile -t tests < <({
  find tests -type f \( -name '*Test.cpp' -o -name '*Fuzzer.cpp' \)
  registered_scripts | while IFS= read -r script; do [ -f "$script" ] && echo "$script"; done
} | sort -u)
if [ "${#tests[@]}" -eq 0 ]; then
  echo "check-test-catalogue: no test files found" >&2
  exit 1
fi

# Whether the catalogue names `word`, not as part of a longer name.
names() {
  local quoted
  # One class of characters to escape, which ${1//} cannot do in one step.
  # shellcheck disable=SC2001
  quoted=$(sed 's/[][\.*^$]/\\&/g' <<<"$1")
  grep -qE "(^|[^A-Za-z0-9_.-])$quoted([^A-Za-z0-9_-]|\$)" "$catalogue"
}

missing=0
for test in "${tests[@]}"; do
  base=$(basename "$test")
  shared=$(printf '%s\n' "${tests[@]}" | grep -c "/$base\$")
  if [ "$shared" -gt 1 ]; then
    names "$test" && continue
    echo "check-test-catalogue: $catalogue does not name $test (by its path: its file name is not its own)" >&2
  else
    names "$base" || names "$test" && continue
    echo "check-test-catalogue: $catalogue does not name $test" >&2
  fi
  missing=$((missing + 1))
done
if [ "$missing" -ne 0 ]; then
  echo "check-test-catalogue: $missing of ${#tests[@]} test files are not in the catalogue" >&2
  exit 1
fi
echo "check-test-catalogue: all ${#tests[@]} test files are in $catalogue"
