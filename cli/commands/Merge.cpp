// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands/Merge.h"

#include <cerrno>
#include <ostream>

#include "cli/app/WriteError.h"
#include "cli/commands/ShownEntries.h"
#include "report/shard/ShardMerge.h"

namespace datacheck::cli {

// Joins the reports named by the options into one and writes it to the context's output, without
// verifying an entry itself. Refusal turns away options that belong to a run; Run then merges,
// writes, and takes its exit status from the merged result.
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
        options.dryRun || !options.journalFile.empty() || options.recursive || options.resume) {
        return "--merge takes only reports and --json";
    }
    return {};
}

ExitStatus Merge::Run(const CliOptions& options, const CommandContext& context) const {
    const report::MergeOutcome merge = report::MergeReportFiles(options.mergeReports);
    if (merge.kind != report::MergeOutcome::Kind::Merged) {
        // Reports that cannot be merged are the caller's mistake: nothing was run.
        context.err << "datacheck-cli: --merge: " << merge.message << '\n';
        return kUsageError;
    }
    // Cleared so that a failed write is not explained by an error left over from reading the
    // reports.
    errno = 0;
    report::WriteMergedReport(*merge.run, options.json, context.out, ShownEntries(options));
    // A stream keeps its failed state, so this one check also catches a write that failed earlier
    // in the report.
    if (!context.out.flush()) {
        context.err << "datacheck-cli: cannot write the output: " << WriteError(errno) << '\n';
        return kOutputFailed;
    }
    // No signal is passed, so the status rests on the merged result alone: one failed entry gives
    // 1, even when others are missing.
    return RunExitStatus(merge.run->result, 0);
}

}  // namespace datacheck::cli
