// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands/Shard.h"

#include "cli/commands/ListVerification.h"
#include "cli/commands/ShownEntries.h"
#include "report/EntrySequence.h"
#include "report/TextReport.h"
#include "report/shard/ShardReport.h"

namespace datacheck::cli {

// Runs one shard of a list: the command is chosen when a shard is set in the options, and Run
// gives it to VerifyListedEntries with a callback that writes the report from the resulting
// VerifiedList. With --json the report also carries the shard and the whole list's size and hex
// value.
std::string_view Shard::Name() const {
    return "shard";
}

bool Shard::Chosen(const CliOptions& options) const {
    return options.shard.has_value();
}

// Its journal is --journal with %K made the shard's number; a dry run writes none.
bool Shard::NeedsJournal(const CliOptions& options) const {
    return !options.dryRun;
}

std::string Shard::Refusal(const CliOptions&, const std::optional<std::string>&) const {
    return {};
}

ExitStatus Shard::Run(const CliOptions& options, const CommandContext& context) const {
    // Dereferenced without a check, so Run relies on Chosen having returned true. The callback
    // below copies the shard but refers to options.
    const ShardSpec shard = *options.shard;
    return VerifyListedEntries(
        options, context, shard, [&options, shard](const VerifiedList& run, std::ostream& out) {
            if (options.json) {
                report::WriteShardReport(run.list.Reported(), run.result, run.summary, run.dryRun,
                                         {shard, run.whole.WholeSize(), run.whole.Whole().Hex()},
                                         out);
            } else {
                report::WriteTextReport(run.list.Reported(), run.summary, out,
                                        ShownEntries(options));
            }
        });
}

}  // namespace datacheck::cli
