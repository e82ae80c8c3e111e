#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/check-includes.sh under the project's own rules (tools/include-rules.txt):
# the repository keeps to them; a small tree that does too passes, and the same
# tree with one include that breaks a rule fails and names that include's file
# and line, and nothing else.
#
#   include-rules.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
check=$source_dir/tools/check-includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A file of the small tree with the given lines.
put() {
  local file=$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

# One file per layer, each including what its layer may.
make_tree() {
  mkdir -p "$1/tools"
  cp "$source_dir/tools/include-rules.txt" "$1/tools/"
  (
    cd "$1"
    put core/text/Ascii.h '#pragma once' '#include <string>' '// #include "core/run/VerificationRun.h"'
    put core/platform/FileSystem.h '#pragma once' '#include "core/text/Ascii.h"'
    put core/platform/posix/PosixFileSystem.cpp '#include "core/platform/FileSystem.h"'
    put core/rename/CheckedRename.h '#include "core/platform/FileSystem.h"' '#include "core/text/Ascii.h"'
    put core/rule/Judgement.h '#include "core/rename/CheckedRename.h"'
    put core/journal/UndoRun.h '#include "core/rename/CheckedRename.h"' '#include "core/rule/Judgement.h"'
    put core/run/VerificationRun.h '#include "core/journal/UndoRun.h"' '#include "core/rule/Judgement.h"'
    put report/TextReport.h '#include <vector>' '#include "core/run/VerificationRun.h"'
    put cli/CliApp.cpp '#include "core/run/VerificationRun.h"' '#include "report/TextReport.h"'
    put ui/MainForm.cpp '#include <QWidget>' '#include "core/run/VerificationRun.h"' '#include "ui/MainForm.h"'
    put app/main.cpp '#include <QApplication>' '#include "ui/MainForm.h"'
    put tests/ui/MainFormTest.cpp '#include <QTest>' '#include "cli/CliApp.h"' '#include "MainFormTest.moc"'
    put bench/WindowBench.cpp '#include "tests/support/TempDir.h"' '#include "ui/MainForm.h"'
  )
}

make_tree "$work/clean"
if ! out=$("$check" "$work/clean" 2>&1); then
  fail "a tree that keeps to the rules is refused:"$'\n'"$out"
fi
if ! out=$("$check" "$source_dir" 2>&1); then
  fail "the repository breaks its own rules:"$'\n'"$out"
fi

# The repository's own files, copied outside git, with the first of the
# upward includes the core once had put back: the file system's header taking
# a header of the rule.
tree=$work/repository
mkdir -p "$tree"
(
  cd "$source_dir"
  find . \( -path ./build -o -path ./.git \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -path ./tools/include-rules.txt \) -print0 |
    xargs -0 cp --parents -t "$tree"
)
echo '#include "core/rule/VerifyDataFile.h"' >>"$tree/core/platform/FileSystem.h"
at=$(wc -l <"$tree/core/platform/FileSystem.h")
if out=$("$check" "$tree" 2>&1); then
  fail "the repository with an upward include passes"
elif ! grep -qF "core/platform/FileSystem.h:$at:" <<<"$out" || [ "$(grep -c '^core/' <<<"$out")" -ne 1 ]; then
  fail "the repository's upward include is not named alone:"$'\n'"$out"
fi

# file | line added at its end | breaks a rule (yes/no)
cases='
core/platform/FileSystem.h         |#include "core/rule/Judgement.h"          |yes
core/platform/FileSystem.h         |  #  include "core/run/VerificationRun.h" |yes
core/platform/posix/PosixFileSystem.cpp|#include "core/journal/UndoRun.h"     |yes
core/text/Ascii.h                  |#include "core/platform/FileSystem.h"     |yes
core/rename/CheckedRename.h        |#include "core/rule/Judgement.h"          |yes
core/rule/Judgement.h              |#include "core/journal/UndoRun.h"         |yes
core/journal/UndoRun.h             |#include "core/run/VerificationRun.h"     |yes
core/run/VerificationRun.h         |#include "report/TextReport.h"            |yes
core/run/VerificationRun.h         |#include "cli/CliApp.h"                   |yes
core/text/Ascii.h                  |#include <QString>                        |yes
core/text/Ascii.h                  |#include "Cp936.h"                        |yes
core/text/Ascii.h                  |#include <core/run/VerificationRun.h>     |yes
report/TextReport.h                |#include <QtCore/QString>                 |yes
report/TextReport.h                |#include "cli/CliApp.h"                   |yes
cli/CliApp.cpp                     |#include "ui/MainForm.h"                  |yes
cli/CliApp.cpp                     |#include <QCoreApplication>               |yes
ui/MainForm.cpp                    |#include "cli/CliApp.h"                   |yes
app/main.cpp                       |#include "cli/CliApp.h"                   |yes
core/widgets/Gauge.h               |#include <string>                         |yes
core/run/VerificationRun.h         |#include "core/text/Ascii.h"              |no
ui/MainForm.cpp                    |#include "report/TextReport.h"            |no
tests/ui/MainFormTest.cpp          |#include "app/main.cpp"                   |no
'
n=0
while IFS='|' read -r file line breaks; do
  file=${file// /}
  breaks=${breaks// /}
  line=${line%"${line##*[! ]}"}
  [ -z "$file" ] && continue
  n=$((n + 1))
  # The clean tree with this one line more, made again for the next case.
  tree=$work/case
  rm -rf "$tree"
  cp -r "$work/clean" "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$line" >>"$tree/$file"
  at=$(wc -l <"$tree/$file")
  if out=$("$check" "$tree" 2>&1); then
    [ "$breaks" = yes ] && fail "$file + '$line' passes"
  elif [ "$breaks" = no ]; then
    fail "$file + '$line' is refused:"$'\n'"$out"
  else
    # A file that no rule covers is named without a line.
    where="$file:$at:"
    [[ $file == core/widgets/* ]] && where="$file: no line"
    named=$(grep -c "^$file:" <<<"$out" || true)
    if ! grep -qF -- "$where" <<<"$out" || [ "$named" -ne 1 ]; then
      fail "$file + '$line' is not named alone as $where:"$'\n'"$out"
    fi
  fi
done <<<"$cases"

# In a git work tree: new files count, ignored ones do not.
if command -v git >/dev/null; then
  tree=$work/git
  make_tree "$tree"
  echo '/build/' >"$tree/.gitignore"
  put "$tree/build/gen/Moc.cpp" '#include "Moc.h"'
  git -C "$tree" init -q
  git -C "$tree" add -A
  put "$tree/cli/New.cpp" '#include "ui/MainForm.h"'
  out=$("$check" "$tree" 2>&1) && fail "an untracked file breaking a rule passes"
  grep -qF 'cli/New.cpp:1:' <<<"$out" || fail "the untracked file is not named:"$'\n'"$out"
  grep -qF 'build/' <<<"$out" && fail "an ignored file is checked:"$'\n'"$out"
fi

if [ "$failures" -ne 0 ]; then
  echo "include-rules: $failures failures" >&2
  exit 1
fi
echo "include-rules: the repository, a clean tree and $n changed ones as expected"
