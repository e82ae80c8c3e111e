// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "core/run/VerificationRun.h"
#include "report/EntrySequence.h"
#include "report/ReportedEntry.h"

namespace datacheck::report {

// Puts `path` under `key`, and, when it is not valid UTF-8, its exact bytes in
// base64 under `key` + "_bytes": the way every report writes a path, which
// AppendJsonPath writes straight into a text.
void AddJsonPath(nlohmann::ordered_json& object, const std::string& key, const std::string& path);

// `value` as one line of JSON, bad bytes of texts replaced by U+FFFD.
std::string JsonText(const nlohmann::ordered_json& value);

// `text` as a JSON string, quoted, bad bytes replaced by U+FFFD: the same
// bytes as JsonText writes for it, without building a JSON value. False when
// `text` was not UTF-8 and had bytes replaced.
bool AppendJsonString(std::string& out, std::string_view text);
// ,"key":"path" and, when the path is not valid UTF-8, ,"key_bytes":"base64".
void AppendJsonPath(std::string& out, std::string_view key, std::string_view path);

// One entry of the "files" array, as one line; the Fields form leaves the
// object open, for a shard's report to add its own fields.
void AppendFileJson(std::string& out, const ReportedEntry& entry);
void AppendFileJsonFields(std::string& out, const ReportedEntry& entry);

// The version of the reports' JSON schema, written first as "format": it
// changes only when a field changes its meaning or goes; new fields leave it.
inline constexpr int kReportFormat = 1;

// `{"format": 1, "files": [` and then each entry on a line of its own, as `appendEntry`
// writes it, formatted in parts side by side: the opening of every JSON
// report, up to the "]" that AppendJsonReportTail writes.
void WriteJsonFiles(const EntrySequence& entries,
                    const std::function<void(std::string&, const ReportedEntry&)>& appendEntry,
                    std::ostream& out);

// What follows the last entry, from "]" to the last field of a run's report;
// the caller closes the object (a shard's report adds "shard" first).
void AppendJsonReportTail(std::string& out, const RunResult& result, const std::string& summary,
                          bool dryRun);

// {"format": 1, "files": [...], "failed": N, "missing": M, "summary": S, "dry_run": B},
// streamed entry by entry so that a long list never stands in memory twice.
// A path that is not valid UTF-8 is written with U+FFFD in place of its bad
// bytes, and its exact bytes follow in base64 ("path_bytes", likewise
// "expected_name_bytes" and "new_name_bytes"), so no two files read the same.
void WriteJsonReport(const EntrySequence& entries, const RunResult& result,
                     const std::string& summary, bool dryRun, std::ostream& out);

}  // namespace datacheck::report
