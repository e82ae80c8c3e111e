// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands/Merge.h"

#include "cli/ShardMerge.h"

namespace datacheck::cli {

std::string_view Merge::Name() const {
    return "merge";
}

bool Merge::Chosen(const CliOptions& options) const {
    return !options.mergeReports.empty();
}

// The shards' runs wrote their journals; the merge renames nothing.
bool Merge::NeedsJournal(const CliOptions&) const {
    return false;
}

std::string Merge::Refusal(const CliOptions& options, const std::optional<std::string>&) const {
    if (!options.paths.empty() || !options.listFiles.empty() || options.undo || options.shard ||
        options.dryRun || !options.journalFile.empty()) {
        return "--merge takes only reports and --json";
    }
    return {};
}

ExitStatus Merge::Run(const CliOptions& options, const CommandContext& context) const {
    return static_cast<ExitStatus>(
        MergeCommand(options.mergeReports, options.json, context.out, context.err));
}

}  // namespace datacheck::cli
