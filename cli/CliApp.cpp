// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliApp.h"

#include <new>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/app/ReplacingFileBuffer.h"
#include "cli/commands/Commands.h"
#include "cli/journal/RunJournal.h"
#include "cli/journal/ShardJournalName.h"
#include "cli/options/CliOptions.h"
#include "cli/platform/ReplacingFile.h"

namespace datacheck::cli {
namespace {

int RunCommand(const CliOptions& options, const Command& command, CommandContext& context) {
    std::ostream& err = context.err;
    if (command.NeedsJournal(options) &&
        !ResolveJournalPath(ShardJournalName(options.journalFile, options.shard), context.host, err,
                            context.journal)) {
        return kUsageError;
    }
    if (const std::string refusal = command.Refusal(options, context.journal); !refusal.empty()) {
        err << "datacheck-cli: " << refusal << '\n';
        return kUsageError;
    }
    return command.Run(options, context);
}

// --output: the report is written to a file that takes FILE's place only once
// whole. It is made before the run, so that a folder that cannot take it
// stops the run before any rename; a command that wrote no report (a usage
// error) or could not write it all leaves FILE as it was.
int RunIntoReplacingFile(const CliOptions& options, const Command& command, std::istream& in,
                         std::ostream& err, FileSystem& fs, const CliHost& cliHost) {
    const ReplacingFileOpening opening = CreateReplacingFile(options.output);
    if (!opening.file) {
        err << "datacheck-cli: cannot write the output: " << options.output << ": "
            << opening.error.message() << '\n';
        return kOutputFailed;
    }
    ReplacingFileBuffer buffer(*opening.file);
    std::ostream report(&buffer);
    OutputFile output;
    output.path = options.output;
    output.finish = [&]() -> std::error_code {
        output.finished = true;
        output.error = !report.flush() ? buffer.Error() : opening.file->Finish();
        return output.error;
    };
    CommandContext context{in, report, err, fs, cliHost, std::nullopt, &output};
    const int status = RunCommand(options, command, context);
    if (output.leaveAsItWas) {
        return status;
    }
    if ((status == kUsageError || status == kOutputFailed) && !output.finished) {
        return status;
    }
    const std::error_code error = output.finished ? output.error : output.finish();
    if (error) {
        err << "datacheck-cli: cannot write the output: " << options.output << ": "
            << error.message() << '\n';
        return kOutputFailed;
    }
    return status;
}

int RunCliOrThrow(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, FileSystem& fs, const CliHost& cliHost) {
    int exitStatus = kAllPassed;
    const std::optional<CliOptions> options = ParseCliOptions(args, out, err, exitStatus);
    if (!options) {
        return exitStatus;
    }
    const Command& command = ChooseCommand(*options);
    if (!options->output.empty()) {
        return RunIntoReplacingFile(*options, command, in, err, fs, cliHost);
    }
    CommandContext context{in, out, err, fs, cliHost, std::nullopt};
    return RunCommand(*options, command, context);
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
