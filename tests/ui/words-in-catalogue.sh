#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every Chinese text the windows show lives in the catalogue under ui/words/:
# fails, naming file:line, where a C++ file of ui/ or app/ holds a byte beyond
# ASCII anywhere else, in a comment too. The desktop entry and the Windows
# resources are no C++ and keep their own words.
# Usage: words-in-catalogue.sh [ROOT]      the tree to check (default: this one)
#        words-in-catalogue.sh --self-test  the check finds words planted in a tree
set -euo pipefail
export LC_ALL=C

# Besides ui/words/: the help window's fixed text.
allowed=(ui/about.cpp)

check() {
  cd "$1"
  local found=0 hit file
  while IFS= read -r hit; do
    file=${hit%%:*}
    case $file in
      ui/words/*) continue ;;
    esac
    if printf '%s\n' "${allowed[@]}" | grep -qxF -- "$file"; then
      continue
    fi
    echo "words-in-catalogue: $hit" >&2
    found=$((found + 1))
  done < <(grep -rnP '[\x80-\xFF]' --include='*.cpp' --include='*.h' ui app | sort -t: -k1,1 -k2,2n)
  if ((found > 0)); then
    echo "words-in-catalogue: $found line(s) outside ui/words/; put the text into ui/words/WindowWords.{h,cpp}" >&2
    return 1
  fi
  echo "words-in-catalogue: no text outside ui/words/"
}

self_test() {
  local out
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/ui/words" "$tree/ui/platform" "$tree/app"
  printf '// ok\nconst auto t = QStringLiteral("\xe5\xbc\x80\xe5\xa7\x8b");\n' >"$tree/ui/Stray.cpp"
  printf '#pragma once\n// \xe8\xaf\xb4\xe6\x98\x8e\n' >"$tree/ui/platform/Deep.h"
  printf '// \xe5\xbc\x80\n' >"$tree/app/main.cpp"
  printf 'QStringLiteral("\xe5\xbc\x80\xe5\xa7\x8b");\n' >"$tree/ui/words/WindowWords.cpp"
  printf 'QStringLiteral("\xe7\x94\xa8\xe6\xb3\x95");\n' >"$tree/ui/about.cpp"
  printf 'Name=\xe5\xbc\x80\n' >"$tree/app/datacheck.desktop"
  if out=$(check "$tree" 2>&1); then
    echo "self-test: the check passed a tree with words outside the catalogue" >&2
    return 1
  fi
  local want
  for want in "ui/Stray.cpp:2:" "ui/platform/Deep.h:2:" "app/main.cpp:1:" "3 line(s)"; do
    if ! grep -qF -- "$want" <<<"$out"; then
      echo "self-test: the check did not report $want:" >&2
      echo "$out" >&2
      return 1
    fi
  done
  if grep -qE '^words-in-catalogue: (ui/words/|ui/about\.cpp|app/datacheck\.desktop)' <<<"$out"; then
    echo "self-test: the check reported an allowed file:" >&2
    echo "$out" >&2
    return 1
  fi
  echo "self-test: stray words found, allowed ones left alone"
}

if [ "${1:-}" = --self-test ]; then
  self_test
else
  check "${1:-$(dirname "$0")/../..}"
fi
