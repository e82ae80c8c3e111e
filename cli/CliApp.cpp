// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliApp.h"

#include <new>
#include <optional>
#include <ostream>

#include "cli/commands/Commands.h"
#include "cli/journal/RunJournal.h"
#include "cli/journal/ShardJournalName.h"
#include "cli/options/CliOptions.h"

namespace datacheck::cli {
namespace {

int RunCliOrThrow(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, FileSystem& fs, const CliHost& cliHost) {
    int exitStatus = kAllPassed;
    const std::optional<CliOptions> options = ParseCliOptions(args, out, err, exitStatus);
    if (!options) {
        return exitStatus;
    }
    const Command& command = ChooseCommand(*options);
    CommandContext context{in, out, err, fs, cliHost, std::nullopt};
    if (command.NeedsJournal(*options) &&
        !ResolveJournalPath(ShardJournalName(options->journalFile, options->shard), cliHost, err,
                            context.journal)) {
        return kUsageError;
    }
    if (const std::string refusal = command.Refusal(*options, context.journal); !refusal.empty()) {
        err << "datacheck-cli: " << refusal << '\n';
        return kUsageError;
    }
    return command.Run(*options, context);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, FileSystem& fs, const CliHost& cliHost) {
    try {
        return RunCliOrThrow(args, in, out, err, fs, cliHost);
    } catch (const std::bad_alloc&) {
        // Before the run, or while writing its report: the journal holds any
        // rename made; the words are a literal, which needs no memory.
        err << "datacheck-cli: out of memory" << std::endl;
        return kOutOfMemory;
    }
}

}  // namespace datacheck::cli
