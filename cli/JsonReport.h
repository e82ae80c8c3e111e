#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "cli/CliFileList.h"
#include "core/run/VerificationRun.h"

namespace datacheck::cli {

// {"files": [...], "failed": N, "missing": M, "summary": S, "dry_run": B},
// streamed entry by entry so that a long list never stands in memory twice.
// A path that is not valid UTF-8 is written with U+FFFD in place of its bad
// bytes, and its exact bytes follow in base64 ("path_bytes", likewise
// "expected_name_bytes" and "new_name_bytes"), so no two files read the same.
// Puts `path` under `key`, and, when it is not valid UTF-8, its exact bytes in
// base64 under `key` + "_bytes": the one way every report writes a path.
void AddJsonPath(nlohmann::ordered_json& object, const std::string& key, const std::string& path);

// `value` as one line of JSON, bad bytes of texts replaced by U+FFFD.
std::string JsonText(const nlohmann::ordered_json& value);

// One entry of the "files" array.
nlohmann::ordered_json FileJson(const CliFileList::Entry& entry);

void WriteJsonReport(const CliFileList& list, const RunResult& result, const std::string& summary,
                     bool dryRun, std::ostream& out);

}  // namespace datacheck::cli
