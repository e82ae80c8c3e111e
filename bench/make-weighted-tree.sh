#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# make-weighted-tree.sh FILES WORK: FILES data files in folders of 1, 2, 3, 5,
# 8, 13, 21 and 27 eightieths of them under WORK/data, listed in that order in
# WORK/list.txt. Needs build/release/make-data-files.
set -eu
files=$1 work=$2
made=0
for weight in 1 2 3 5 8 13 21 27; do
  count=$((files * weight / 80))
  if [ "$weight" = 27 ]; then count=$((files - made)); fi
  build/release/make-data-files "$work/data/folder-$weight" "$count" >/dev/null
  cat "$work/data/folder-$weight/list.txt" >>"$work/list.txt"
  made=$((made + count))
done
# Files just made are slower to read while the kernel writes them back.
sync
