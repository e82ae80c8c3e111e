// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands/Verify.h"

#include "cli/commands/ListVerification.h"
#include "cli/commands/ShownEntries.h"
#include "report/EntrySequence.h"
#include "report/TextReport.h"
#include "report/json/JsonReport.h"

namespace datacheck::cli {

std::string_view Verify::Name() const {
    return "verify";
}

// What the command line does unless another command is asked for.
bool Verify::Chosen(const CliOptions&) const {
    return true;
}

// A dry run writes no journal, so it needs no folder for one.
bool Verify::NeedsJournal(const CliOptions& options) const {
    return !options.dryRun;
}

std::string Verify::Refusal(const CliOptions&, const std::optional<std::string>&) const {
    return {};
}

ExitStatus Verify::Run(const CliOptions& options, const CommandContext& context) const {
    return VerifyListedEntries(options, context, std::nullopt,
                               [&options](const VerifiedList& run, std::ostream& out) {
                                   if (options.json) {
                                       report::WriteJsonReport(run.list.Reported(), run.result,
                                                               run.summary, run.dryRun, out);
                                   } else {
                                       report::WriteTextReport(run.list.Reported(), run.summary,
                                                               out, ShownEntries(options));
                                   }
                               });
}

}  // namespace datacheck::cli
