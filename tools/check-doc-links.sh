#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a relative link in the project's Markdown (README.md,
# CONTRIBUTING.md, docs/, tests/README.md) names a file that does not exist,
# or a heading (#anchor) that the named Markdown file does not have. Anchors
# follow the usual rule of Markdown hosts: the heading in lower case, without
# punctuation, blanks turned into hyphens.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

# The anchors of a Markdown file's headings, one per line (code blocks skipped).
anchors() {
  awk '/^```/ { code = !code; next } !code && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr '[:upper:]' '[:lower:]' | sed 's/[^[:alnum:] _-]//g; s/ /-/g'
}

mapfile -t files < <(ls README.md CONTRIBUTING.md tests/README.md 2>/dev/null; find docs -name '*.md' | sort)
broken=0
checked=0
for file in "${files[@]}"; do
  dir=$(dirname "$file")
  # Inline links and images: ](target) and ](target "title"); no outside ones.
  while IFS= read -r link; do
    target=${link%% *}
    case $target in
      http://* | https://* | mailto:*) continue ;;
    esac
    path=${target%%#*}
    anchor=""
    [[ $target == *#* ]] && anchor=${target#*#}
    resolved=$file
    [ -n "$path" ] && resolved="$dir/$path"
    checked=$((checked + 1))
    if [ ! -e "$resolved" ]; then
      echo "check-doc-links: $file: $target: no such file" >&2
      broken=$((broken + 1))
    elif [ -n "$anchor" ] && [[ $resolved == *.md ]] && ! anchors "$resolved" | grep -qxF -- "$anchor"; then
      echo "check-doc-links: $file: $target: no such heading in $resolved" >&2
      broken=$((broken + 1))
    fi
  done < <(grep -o '\]([^)]*)' "$file" | sed 's/^](//; s/)$//')
done
if [ "$broken" -ne 0 ]; then
  echo "check-doc-links: $broken of $checked links are broken" >&2
  exit 1
fi
echo "check-doc-links: ${#files[@]} files, $checked links, all resolve"
