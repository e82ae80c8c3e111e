// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands/ListVerification.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/app/ProgressLine.h"
#include "cli/app/WriteError.h"
#include "cli/commands/CaptionOnlyHost.h"
#include "cli/commands/ReportCollector.h"
#include "cli/dryrun/DryRunFileSystem.h"
#include "cli/input/ReadEntries.h"
#include "cli/journal/RunJournal.h"

namespace datacheck::cli {
namespace {

// What a run holds until its report is written.
struct RunMemory {
    CliFileList list;
    // A dry run renames on an overlay, so that it meets the names its renames
    // would take and free, as the real run will. Made once the list is read,
    // to be sized for it.
    std::optional<DryRunFileSystem> overlay;
};

// Kept, never freed, so that the process's end takes it back whole; still
// reachable, so no leak checker counts it.
void LeaveToTheSystem(std::unique_ptr<RunMemory> memory) {
    static std::vector<std::unique_ptr<RunMemory>>* left =
        new std::vector<std::unique_ptr<RunMemory>>;
    left->push_back(std::move(memory));
}

}  // namespace

ExitStatus VerifyListedEntries(const CliOptions& options, const CommandContext& context,
                               const std::optional<ShardSpec>& shard,
                               const ListReportWriter& writeReport) {
    std::ostream& err = context.err;
    auto memory = std::make_unique<RunMemory>();
    CliFileList& list = memory->list;
    const char separator = context.fs.FolderSeparator();
    ShardedList whole(list, shard, separator);
    if (!ReadEntries(options.paths, options.listFiles, options.nulSeparated, context.in, err,
                     separator, whole, options.recursive ? &context.fs : nullptr)) {
        return kUsageError;
    }
    if (whole.WholeSize() == 0) {
        err << "datacheck-cli: no paths to verify (see --help)\n";
        return kUsageError;
    }
    if (shard) {
        if (const std::string conflict = whole.RootConflict(); !conflict.empty()) {
            err << "datacheck-cli: --shard: " << conflict << '\n';
            return kUsageError;
        }
    }

    // Every rename is written down before it is made; no journal, no renames.
    std::optional<RunJournal> journal;
    if (context.journal && !options.dryRun) {
        journal = OpenRunJournal(*context.journal, separator, nullptr, err);
        if (!journal) {
            return kUsageError;
        }
    }

    if (options.dryRun) {
        memory->overlay.emplace(context.fs, list.Size());
    }
    CaptionOnlyHost host(context.host.stop);
    std::optional<ProgressLine> progress;
    if (context.host.errIsTerminal && !options.json && !options.quiet) {
        progress.emplace(err, list.Size(), context.host.clock);
    }
    ReportCollector collector(list, options.dryRun, options.json, progress ? &*progress : nullptr);
    const RunResult result = RunVerification(
        list, host, options.dryRun ? static_cast<FileSystem&>(*memory->overlay) : context.fs,
        {.journal = journal ? journal->writer.get() : nullptr}, &collector, options.jobs);
    if (progress) {
        progress->Finish();
    }
    const std::string summary = host.Summary();

    // The files are renamed by now: a report that did not arrive must not pass
    // for success.
    errno = 0;
    const int signal = host.StopSignal();
    RunResult reported = result;
    reported.stopped = reported.stopped || signal != 0;
    writeReport({list, reported, summary, whole, options.dryRun}, context.out);
    if (context.host.endsWithProcess) {
        LeaveToTheSystem(std::move(memory));
    }
    if (!context.out.flush()) {
        err << "datacheck-cli: cannot write the output: " << WriteError(errno) << '\n';
        return kOutputFailed;
    }
    if (result.outOfMemory) {
        err << "datacheck-cli: stopped: out of memory; " << result.notReached
            << " entries not checked\n";
    } else if (signal != 0) {
        err << "datacheck-cli: stopped by signal " << signal << "; " << result.notReached
            << " entries not checked\n";
    }
    return RunExitStatus(result, signal);
}

}  // namespace datacheck::cli
