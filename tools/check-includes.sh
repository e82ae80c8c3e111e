#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file of the project includes a folder that its own folder
# may not use, as tools/include-rules.txt says: the core's folders only those
# below them, the core never Qt, the command line never the window. Each such
# include is named as FILE:LINE; the status is then 1.
#
#   tools/check-includes.sh [ROOT]
#
# ROOT is the tree to check (this repository when not given) and holds the
# rules. In a git work tree the files are those git tracks plus new ones it
# does not ignore; elsewhere every *.cpp and *.h outside build/.
set -euo pipefail
export LC_ALL=C
root=${1:-"$(dirname "$0")/.."}
cd "$root"
rules=tools/include-rules.txt
if [ ! -f "$rules" ]; then
  echo "check-includes: no $rules in $root" >&2
  exit 2
fi

top=$(git rev-parse --show-toplevel 2>/dev/null || true)
if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(pwd -P)" ]; then
  mapfile -t listed < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t listed < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
# A file deleted but not yet committed is still listed by git.
files=()
for file in "${listed[@]}"; do
  [ -f "$file" ] && files+=("$file")
done
if [ "${#files[@]}" -eq 0 ]; then
  echo "check-includes: no C++ files found in $root" >&2
  exit 2
fi

awk -v rules="$rules" '
  function complain(text) {
    print text > "/dev/stderr"
    bad = 1
  }

  # The rules: folder -> the folders it may include, and whether Qt.
  FNR == NR {
    sub(/#.*/, "")
    if ($0 ~ /^[ \t]*$/) next
    if ($1 !~ /:$/) {
      complain(sprintf("%s:%d: a line is \"folder: folders...\"", rules, FNR))
      next
    }
    folder = substr($1, 1, length($1) - 1)
    allowed[folder] = ""
    qt[folder] = 0
    for (i = 2; i <= NF; i++) {
      if ($i == "Qt") qt[folder] = 1
      else allowed[folder] = allowed[folder] " " $i
    }
    split(folder, parts, "/")
    project[parts[1]] = 1
    next
  }

  FNR == 1 {
    rule = ""
    for (folder in allowed) {
      if (index(FILENAME, folder "/") == 1 && length(folder) > length(rule)) rule = folder
    }
    if (rule == "") {
      complain(sprintf("%s: no line of %s covers its folder", FILENAME, rules))
    }
  }

  rule != "" && /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    line = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
    quoted = substr(line, 1, 1) == "\""
    target = substr(line, 2)
    sub(quoted ? "\".*" : ">.*", "", target)
    split(target, parts, "/")
    named = (parts[1] in project) && index(target, "/") > 0
    if (!quoted && !named) {
      # The standard library and the other libraries; of them only Qt is a layer.
      if (target ~ /^Q/ && !qt[rule]) {
        complain(sprintf("%s:%d: includes <%s>, but %s never uses Qt", FILENAME, FNR, target, rule))
      }
      next
    }
    if (!named) {
      # moc writes X.moc for the X.cpp that includes it.
      if (target !~ /^[^\/]+\.moc$/) {
        complain(sprintf("%s:%d: includes \"%s\", which names no folder from the repository root",
                         FILENAME, FNR, target))
      }
      next
    }
    n = split(allowed[rule], may, " ")
    for (i = 1; i <= n; i++) {
      if (index(target, may[i] "/") == 1) next
    }
    complain(sprintf("%s:%d: includes \"%s\", but %s may include only%s",
                     FILENAME, FNR, target, rule, allowed[rule]))
  }

  END { exit bad }
' "$rules" "${files[@]}" || {
  echo "check-includes: the includes above break the layers of $rules" >&2
  exit 1
}
echo "check-includes: ${#files[@]} files keep to the layers"
