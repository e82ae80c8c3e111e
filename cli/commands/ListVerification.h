// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/CliFileList.h"
#include "cli/app/ExitStatus.h"
#include "cli/commands/CommandContext.h"
#include "cli/input/ShardedList.h"
#include "cli/options/CliOptions.h"
#include "core/run/ShardAssignment.h"
#include "core/run/VerificationRun.h"

namespace datacheck::cli {

// A run over the listed entries as its report sees it.
struct VerifiedList {
    const CliFileList& list;
    // Stopped also when a signal came after the last file: the program still
    // ends as stopped, and the report says so too.
    const RunResult& result;
    const std::string& summary;
    const ShardedList& whole;
    bool dryRun = false;
};

using ListReportWriter = std::function<void(const VerifiedList& run, std::ostream& out)>;

// The run the verifying commands share: reads the entries the options name,
// keeps those of `shard` (all without one), verifies them, renames wrong files
// through the context's journal (none in a dry run), has `writeReport` write
// the report and ends with the run's exit status.
ExitStatus VerifyListedEntries(const CliOptions& options, const CommandContext& context,
                               const std::optional<ShardSpec>& shard,
                               const ListReportWriter& writeReport);

}  // namespace datacheck::cli
