// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliApp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

#include "cli/CliFileList.h"
#include "cli/CliOptions.h"
#include "cli/CommandLine.h"
#include "cli/DryRunFileSystem.h"
#include "cli/JsonReport.h"
#include "cli/PathList.h"
#include "cli/ReportText.h"
#include "cli/RunJournal.h"
#include "cli/ShardJournalName.h"
#include "cli/ShardMerge.h"
#include "cli/ShardReport.h"
#include "cli/ShardedList.h"
#include "cli/ShownPath.h"
#include "cli/TextReport.h"
#include "cli/UndoCommand.h"
#include "core/run/VerificationRun.h"
#include "core/text/PathUpToNul.h"

namespace datacheck::cli {
namespace {

// The command line has no window: the summary a window caption would gain
// ends its report.
class CaptionOnlyHost final : public RunHost {
public:
    explicit CaptionOnlyHost(const std::atomic<int>* stop) : stop_(stop) {}
    void AppendFailureSummary(int failedCount) override { summary_ += FailureSummary(failedCount); }
    const std::string& Summary() const { return summary_; }
    void AddCommand() override {}  // an empty list is a usage error before any run
    bool StopRequested() const override { return StopSignal() != 0; }
    int StopSignal() const { return stop_ ? stop_->load() : 0; }

private:
    std::string summary_;
    const std::atomic<int>* stop_;
};

// Keeps each file's report with its entry, and the progress line (when there
// is one) up to date. In a dry run the renames went to the overlay only: they
// are reported as what the real run would do. A report that says no more than
// "passed" is kept only for a JSON report, which gives a passed file's sizes:
// in a large batch most files pass, and their reports would be most of the
// program's memory.
class ReportCollector final : public RunObserver {
public:
    ReportCollector(CliFileList& list, bool dryRun, bool keepPassed, ProgressLine* progress)
        : list_(list), dryRun_(dryRun), keepPassed_(keepPassed), progress_(progress) {}
    void Verified(int index, FileReport report) override {
        if (report.passed && !keepPassed_) {
            return;
        }
        if (dryRun_ && report.rename == RenameOutcome::Renamed) {
            report.rename = RenameOutcome::Skipped;
        }
        list_.AttachReport(index, std::move(report));
    }
    void TurnBegins(int index, int) override {
        if (progress_) {
            progress_->Done(static_cast<std::size_t>(index));
        }
    }
    void Missing(int index, const std::string& reason) override {
        if (!reason.empty()) {
            list_.AttachMissingReason(index, reason);
        }
    }

private:
    CliFileList& list_;
    bool dryRun_;
    bool keepPassed_;
    ProgressLine* progress_;
};

// A path as given, up to its first NUL, with the platform's own separators:
// Windows takes "/" as well as "\\", but the rule finds a file's folder at
// the separator the platform names its files with.
void MakeEntryPath(std::string& text, char separator) {
    CutAtNul(text);
    if (separator == '\\') {
        std::replace(text.begin(), text.end(), '/', '\\');
    }
}

// The entries of the run: the paths on the command line, then those of each
// list file in turn. False, with the message written to `err`, when a list
// cannot be read.
bool ReadEntries(const CliOptions& options, std::istream& in, std::ostream& err, char separator,
                 ShardedList& list) {
    for (std::string path : options.paths) {
        MakeEntryPath(path, separator);
        list.Add(path);
    }
    for (const auto& name : options.listFiles) {
        std::ifstream file;
        if (name != "-") {
            file.open(PathFromUtf8(name), std::ios::binary);
            if (!file) {
                const int code = errno;
                err << "datacheck-cli: cannot read list file " << ShownPath(name)
                    << (code != 0 ? std::string(": ") + std::strerror(code) : "") << '\n';
                return false;
            }
        }
        const std::string error = ReadPathList(name == "-" ? in : file, [&](std::string& path) {
            MakeEntryPath(path, separator);
            list.Add(path);
        });
        if (!error.empty()) {
            err << "datacheck-cli: list " << ShownPath(name) << ": " << error << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace

int RunExitStatus(const RunResult& result, int stopSignal) {
    if (result.outOfMemory) {
        return kOutOfMemory;
    }
    if (stopSignal != 0) {
        return kStoppedBase + stopSignal;
    }
    if (result.failed > 0) {
        return kSomeFailed;
    }
    return result.missing > 0 ? kSomeMissing : kAllPassed;
}

namespace {

// What a run holds until its report is written.
struct RunMemory {
    explicit RunMemory(FileSystem& fs) : overlay(fs) {}
    CliFileList list;
    // A dry run renames on an overlay, so that it meets the names its renames
    // would take and free, as the real run will.
    DryRunFileSystem overlay;
};

// Kept, never freed, so that the process's end takes it back whole; still
// reachable, so no leak checker counts it.
void LeaveToTheSystem(std::unique_ptr<RunMemory> memory) {
    static std::vector<std::unique_ptr<RunMemory>>* left =
        new std::vector<std::unique_ptr<RunMemory>>;
    left->push_back(std::move(memory));
}

int RunCliOrThrow(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, FileSystem& fs, const CliHost& cliHost) {
    int exitStatus = kAllPassed;
    const std::optional<CliOptions> options = ParseCliOptions(args, out, err, exitStatus);
    if (!options) {
        return exitStatus;
    }
    if (!options->mergeReports.empty()) {
        if (!options->paths.empty() || !options->listFiles.empty() || options->undo ||
            options->shard || options->dryRun || !options->journalFile.empty()) {
            err << "datacheck-cli: --merge takes only reports and --json\n";
            return kUsageError;
        }
        return MergeCommand(options->mergeReports, options->json, out, err);
    }
    // A dry run writes no journal, so it needs no folder for one.
    std::optional<std::string> journalPath;
    if ((options->undo || !options->dryRun) &&
        !ResolveJournalPath(ShardJournalName(options->journalFile, options->shard), cliHost, err,
                            journalPath)) {
        return kUsageError;
    }
    if (options->undo) {
        if (!options->paths.empty() || !options->listFiles.empty() || options->dryRun) {
            err << "datacheck-cli: --undo takes no paths, lists or --dry-run\n";
            return kUsageError;
        }
        if (!journalPath) {
            err << "datacheck-cli: --undo needs a journal (see --journal)\n";
            return kUsageError;
        }
        return UndoCommand(*journalPath, options->undoRun, options->json, out, err, fs,
                           cliHost.stop);
    }

    auto memory = std::make_unique<RunMemory>(fs);
    CliFileList& list = memory->list;
    const char separator = fs.FolderSeparator();
    ShardedList whole(list, options->shard, separator);
    if (!ReadEntries(*options, in, err, separator, whole)) {
        return kUsageError;
    }
    if (whole.WholeSize() == 0) {
        err << "datacheck-cli: no paths to verify (see --help)\n";
        return kUsageError;
    }
    if (options->shard) {
        if (const std::string conflict = whole.RootConflict(); !conflict.empty()) {
            err << "datacheck-cli: --shard: " << conflict << '\n';
            return kUsageError;
        }
    }

    // Every rename is written down before it is made; no journal, no renames.
    std::optional<RunJournal> journal;
    if (journalPath && !options->dryRun) {
        journal = OpenRunJournal(*journalPath, separator, nullptr, err);
        if (!journal) {
            return kUsageError;
        }
    }

    CaptionOnlyHost host(cliHost.stop);
    std::optional<ProgressLine> progress;
    if (cliHost.errIsTerminal && !options->json && !options->quiet) {
        progress.emplace(err, list.Entries().size(), cliHost.clock);
    }
    ReportCollector collector(list, options->dryRun, options->json,
                              progress ? &*progress : nullptr);
    const RunResult result = RunVerification(
        list, host, options->dryRun ? static_cast<FileSystem&>(memory->overlay) : fs,
        {.journal = journal ? journal->writer.get() : nullptr}, &collector, options->jobs);
    if (progress) {
        progress->Finish();
    }
    const std::string summary = host.Summary();

    // The files are renamed by now: a report that did not arrive must not pass
    // for success.
    errno = 0;
    const int signal = host.StopSignal();
    // A signal after the last file stopped nothing, but the program still
    // ends as stopped: the report says so too.
    RunResult reported = result;
    reported.stopped = reported.stopped || signal != 0;
    if (options->json && options->shard) {
        WriteShardReport(list, reported, summary, options->dryRun,
                         {*options->shard, whole.WholeSize(), whole.Whole().Hex()}, out);
    } else if (options->json) {
        WriteJsonReport(list, reported, summary, options->dryRun, out);
    } else {
        WriteTextReport(list, summary, out);
    }
    if (cliHost.endsWithProcess) {
        LeaveToTheSystem(std::move(memory));
    }
    if (!out.flush()) {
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
