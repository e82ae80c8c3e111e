// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/run/ShardAssignment.h"
#include "core/run/VerificationRun.h"
#include "report/EntrySequence.h"
#include "report/ReportedEntry.h"

namespace datacheck::report {

// Which part of which list a shard's report covers.
struct ShardOfList {
    ShardSpec shard;
    std::uint64_t listSize = 0;
    std::string fingerprint;  // ListFingerprint::Hex of the whole list
};

// The JSON report of one shard: the report a run writes (WriteJsonReport),
// each file with its "position" in the whole list and, for a failed file,
// "failure": what the text report needs to tell its fate; and "shard":
// {"index", "count", "list_size", "list_fingerprint"}.
void WriteShardReport(const EntrySequence& entries, const RunResult& result,
                      const std::string& summary, bool dryRun, const ShardOfList& shard,
                      std::ostream& out);

// A shard's report as read back: its entries with their files' reports, in
// the order the report holds them.
struct ShardReport {
    std::string name;  // where it was read from, for messages
    ShardOfList of;
    bool dryRun = false;
    bool stopped = false;
    std::vector<ReportedEntry> entries;
};

// Nothing, with the reason in `error`, when `text` is not a shard's report.
std::optional<ShardReport> ParseShardReport(std::string_view text, std::string name,
                                            std::string& error);

}  // namespace datacheck::report
