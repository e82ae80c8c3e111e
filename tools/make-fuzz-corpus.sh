#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed corpus of the fuzz targets into tests/fuzz/corpus/. The seeds
# are small hand-made cases; libFuzzer grows its own inputs from them during a
# run. Run again after changing a seed; inputs that libFuzzer kept after a crash
# (crash-*, timeout-*, oom-*, leak-*) sit beside the seeds and are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

# Headers come from make-data-header: a built one, else one compiled here.
maker=""
for built in build/asan/make-data-header build/release/make-data-header; do
  if [ -x "$built" ]; then
    maker=$PWD/$built
    break
  fi
done
if [ -z "$maker" ]; then
  maker=$(mktemp -d)/make-data-header
  c++ -std=c++20 -O1 -o "$maker" tools/datafile/make_data_header.cpp
fi
cd tests/fuzz/corpus

# A header with the fields at their offsets: code at 10, NameNumber at 42,
# ExtensionNumber at 82, RecordCount at 118, FormatCode at 123; a field too
# long for its room pushes the later ones along.
header() {
  "$maker" - "$@"
}

# Header reader seeds: four control bytes (where a run of one byte goes in,
# its length / 2 as two big-endian bytes, which byte), then the file.
reader() {
  local name=$1 control=$2
  shift 2
  { printf "$control"; "$@"; } >"header_reader_fuzzer/$name"
}
plain='\000\000\000\000'
mkdir -p header_reader_fuzzer judgement_fuzzer

reader format-9 "$plain" header XY 234 0 100 9
reader format-11 "$plain" header AB 12345 17 20 11
reader name-code-gbk "$plain" header $'\xd6\xd0' 7 3 0 11
reader carriage-returns "$plain" header $'A\rB' $'1\r2' 0 1 9
reader line-feed-in-code "$plain" header $'A\n' 5 5 5 11
reader ctrl-z-in-code "$plain" header $'A\x1a' 5 5 5 11
reader nul-in-code "$plain" printf '%-10s\000B%s' "DATAHEADER" "$(header XY 1 2 3 9 | cut -c13-)"
reader digits-run-into-format "$plain" header XY 234 0 123456 9
reader blanks-before-digits "$plain" header XY "$(printf '%60s' 77)" 0 1 11
reader beyond-32-bits "$plain" header XY 2147483648 -2147483648 99999999999 9
reader signs-and-hex "$plain" header XY +5 - 0x1A 11
reader short-file "$plain" printf 'DATAHEADER XY 234'
reader empty "$plain" true
# 73726 blanks after offset 118, past the reader's first and second window.
reader blanks-after-record-count '\x78\xff\xff\x00' header XY 234 0 "" ""
# A file of carriage returns only.
reader carriage-returns-only '\x00\xff\xff\x01' true
# Zeros from offset 42 on, 73726 of them.
reader zeros-from-name-number '\x2a\xff\xff\x02' header XY "" "" "" ""
# 5000 blanks at offset 42: NameNumber's digits lie past the first window.
reader blanks-across-first-window '\x2a\x13\x88\x00' header XY 234 0 100 9
# A Ctrl-Z run after the header.
reader ctrl-z-run '\x80\x10\x00\x06' header XY 234 0 100 9

# Judgement seeds: separator, NameCode, NameNumber, ExtensionNumber,
# RecordCount, FormatCode, length and path, separated by NULs.
judge() {
  local name=$1
  shift
  local IFS=$'\001'
  printf '%s' "$*" | tr '\001' '\000' >"judgement_fuzzer/$name"
}
judge passed / XY 234 0 100 9 1179900 /obs/XY~0234.05
judge wrong-name '\' XY 234 0 100 9 1179900 'D:\obs\XY~234.05'
judge wrong-name-and-size '\' AB 12345 17 20 11 157000 'D:\obs\ab-12345.17'
judge drive-root '\' XY 7 3 0 11 2132 'E:\XY-07.3'
judge no-folder / XY -7 0 0 9 3900 XY~0-7.05
judge unknown-format / XY 234 0 100 10 1179900 /obs/XY~0234.05
judge missing-number / XY '' 0 100 9 1179900 /obs/XY~0234.05
judge name-code-gbk / $'\xd6\xd0' 1000 0 1 11 9872 /obs/x
judge name-code-separator / 'a/' 1 1 1 9 0 /obs/x
judge name-code-control '\' $'\x01' 1 1 1 9 0 'C:\x'
judge largest-length / XY 234 0 -2147483648 9 9223372036854775807 /obs/XY~0234.05

# JSON reader seeds: the stream's block size (1 to 64, from the first byte),
# then the text.
json() {
  local name=$1 block=$2 text=$3
  { printf "$block"; printf '%s' "$text"; } >"json_reader_fuzzer/$name"
}
mkdir -p json_reader_fuzzer
json shard-report '\007' '{"format": 1, "files": [
  {"path":"d/XY~0234.05","status":"passed","actual_size":1179900,"format_code":9,"expected_size":1179900,"expected_name":"d/XY~0234.05","position":0},
  {"path":"d/XY~235.05","status":"failed","actual_size":1179900,"format_code":9,"expected_size":1179900,"expected_name":"d/XY~0235.05","new_name":"d/XY~0235.05WN_","renamed":false,"reason":"wrong name","position":1,"failure":{"finding":"marked","name_number":235,"extension_number":0,"record_count":100,"wrong_name":true,"wrong_size":false,"rename":"skipped"}},
  {"path":"d/gone","status":"missing","reason":"No such file or directory","position":2}
], "failed": 1, "missing": 1, "summary": "   1个文件有问题!", "dry_run": true, "shard": {"index":0,"count":1,"list_size":3,"list_fingerprint":"0123456789abcdef"}}'
json values '\001' '{"a":[1,-0,1.5e3,"\u00e9\ud83d\ude00\n",true,false,null],"b":{},"c":[]}'
json long-string '\003' '"a plain string longer than two words, a quote \" in it, é and 数"'
json number-limits '\020' '[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809,0.5,1E2]'

# Undo journal seeds: the separator ('\' when the first byte is odd), then
# the journal's lines.
undo() {
  local name=$1 separator=$2 folder=$3
  shift 3
  {
    printf "$separator"
    printf '{"time":"2026-12-15T16:05:39.100Z","run":"r","n":0,"start":true,"folder":"%s"}\n' "$folder"
    local n=0 line
    for line in "$@"; do
      n=$((n + 1))
      printf '{"time":"2026-12-15T16:05:39.112Z","run":"r","n":%d,"folder":"%s",%s,"device":1,"file":%d}\n' \
        "$n" "$folder" "$line" "$n"
    done
  } >"undo_journal_fuzzer/$name"
}
mkdir -p undo_journal_fuzzer
undo plain-names '\000' /data/obs '"old":"XY~234.05","new":"XY~0234.05WN_"' \
  '"old_hex":"cafdbedd2e3035","new":"XY~0235.05WN_"'
undo leaving-the-folder '\000' /data/obs '"old":"../out/stolen","new":"x"' \
  '"old":"sub/y","new":"y"' '"old":"/etc/passwd","new":"z"' '"old":".","new":".."'
undo windows-names '\001' 'D:\\obs' '"old":"XY~234.05","new":"XY~0234.05WN_"' \
  '"old":"..\\out","new":"x"' '"old":"C:x","new":"y"' '"old":"nul.05","new":"z"' '"old":"a.","new":"b"'
