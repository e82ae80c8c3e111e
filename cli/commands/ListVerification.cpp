// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands/ListVerification.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/app/DigestingBuffer.h"
#include "cli/app/ProgressLine.h"
#include "cli/app/WriteError.h"
#include "cli/commands/CaptionOnlyHost.h"
#include "cli/commands/ReportCollector.h"
#include "cli/input/ReadEntries.h"
#include "cli/journal/ListLock.h"
#include "cli/journal/RunCheckpoints.h"
#include "cli/journal/RunJournal.h"
#include "core/journal/JournalFile.h"
#include "core/platform/PathFromUtf8.h"
#include "core/run/ResumedVerification.h"
#include "core/run/dryrun/DryRunFileSystem.h"
#include "report/ReasonText.h"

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

// The list as a run's first line names it.
ListOfRun ListOf(const CliFileList& list, const ShardedList& whole,
                 const std::optional<ShardSpec>& shard) {
    ListOfRun of;
    if (shard) {
        of.fingerprint = whole.Whole().Hex();
        of.shard = std::to_string(shard->index) + "/" + std::to_string(shard->count);
    } else {
        ListFingerprint fingerprint;
        std::string scratch;
        for (int i = 0; i < list.Count(); ++i) {
            fingerprint.Add(list.CaptionView(i, scratch));
        }
        of.fingerprint = fingerprint.Hex();
    }
    of.entries = whole.WholeSize();
    of.folder = CurrentFolder();
    return of;
}

// The run --resume goes on with, and how far its checkpoint reaches.
struct Resumption {
    ResumableRun cut;
    std::unique_ptr<JudgedTurns> judged;
    std::vector<JournalRecord> renamesAfter;
    std::uint64_t bytes = 0;
    ReportDigest digest;
};

// A checkpoint whose turns cannot be read back counts for nothing: every
// rename of the cut run is then told by the files' identities.
class NoTurns final : public JudgedTurns {
public:
    std::uint64_t Count() const override { return 0; }
    JudgedTurn Next() override { return {}; }
};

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

    const ListOfRun listOfRun = ListOf(list, whole, shard);
    if (options.resume && options.dryRun) {
        err << "datacheck-cli: --resume: a dry run renames nothing and leaves no run to resume; "
               "this one runs from the start\n";
    }

    // A run over this list that is still going (stopped, but finishing the
    // file at hand) is waited for before its journal is read.
    std::unique_ptr<JournalLock> listLock;
    if (options.resume && context.journal && !options.dryRun) {
        bool stopped = false;
        listLock = WaitForListLock(*context.journal, listOfRun, context.host.stop, err, stopped);
        if (stopped) {
            const int signal = context.host.stop->load();
            err << "datacheck-cli: stopped by signal " << signal
                << " while waiting; nothing checked\n";
            return StoppedBy(signal);
        }
    }

    // --resume: the last run over this list, when the journal holds one.
    std::optional<Resumption> resumption;
    if (options.resume && context.journal && !options.dryRun) {
        std::optional<ResumableRun> last;
        Reason error;
        if (!FindLastRunOverList(*context.journal, listOfRun, last, error)) {
            err << "datacheck-cli: --resume: cannot read the rename journal " << *context.journal
                << ": " << ReasonText(error) << '\n';
            return kUsageError;
        }
        std::unique_ptr<JudgedTurns> judged;
        if (last) {
            judged = ReadCheckpoint(CheckpointFilePath(*context.journal, last->run), last->judged,
                                    last->bytes, last->digest, list);
        }
        if (last && last->finished) {
            if (context.output && FileDigest(context.output->path) == last->report) {
                // FILE holds that run's whole report: nothing is left to do.
                context.output->leaveAsItWas = true;
                return static_cast<ExitStatus>(*last->finished);
            }
            if (!context.output) {
                last.reset();  // nothing to resume: this run starts anew
            }
        }
        if (last) {
            // A run cut short, or one finished whose report is not in FILE
            // (its outcomes are not kept once it finished: its renames and
            // the files' identities tell them again).
            resumption.emplace();
            const std::uint64_t after = judged ? last->renamesThen : 0;
            if (judged) {
                resumption->bytes = last->bytes;
                resumption->digest = *ReportDigest::FromHex(last->digest);
                resumption->judged = std::move(judged);
            } else {
                resumption->judged = std::make_unique<NoTurns>();
            }
            resumption->renamesAfter = last->RenamesAfter(after);
            resumption->cut = std::move(*last);
            resumption->cut.lines.clear();  // the journal's text is not needed any more
            resumption->cut.text.reset();
        }
    }

    // Every rename is written down before it is made; no journal, no renames.
    // The list's lock is taken before the run's first line, so that a resume
    // never finds this run's lines without it held; where the journal's
    // folder is still to be made, right after.
    std::optional<RunJournal> journal;
    if (context.journal && !options.dryRun) {
        if (!listLock) {
            listLock = TryListLock(*context.journal, listOfRun);
        }
        journal = resumption
                      ? ContinueRunJournal(*context.journal, separator, resumption->cut, err)
                      : OpenRunJournal(*context.journal, separator, nullptr, err, &listOfRun);
        if (!journal) {
            return kUsageError;
        }
        if (!listLock) {
            listLock = TryListLock(*context.journal, listOfRun);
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
    std::optional<CheckpointWriter> checkpoints;
    // A finished run asked for again is not finished twice: it keeps no
    // outcomes, and a cut leaves it to be asked for again the same way.
    const bool finishedBefore = resumption && resumption->cut.finished;
    if (journal && !finishedBefore) {
        checkpoints.emplace(collector, list, *journal->writer,
                            CheckpointFilePath(*context.journal, journal->writer->Run()),
                            resumption ? resumption->judged->Count() : 0,
                            resumption ? resumption->bytes : 0,
                            resumption ? resumption->digest : ReportDigest{});
    }
    RunObserver& observer = checkpoints ? static_cast<RunObserver&>(*checkpoints) : collector;
    const VerifyOptions verifyOptions{.journal = journal ? journal->writer.get() : nullptr};
    const RunResult result =
        resumption
            ? ResumeVerification(list, host, context.fs, verifyOptions, &observer, options.jobs,
                                 {*resumption->judged, resumption->renamesAfter,
                                  resumption->cut.run, listOfRun.folder},
                                 journal->writer.get())
            : RunVerification(
                  list, host,
                  options.dryRun ? static_cast<FileSystem&>(*memory->overlay) : context.fs,
                  verifyOptions, &observer, options.jobs);
    if (progress) {
        progress->Finish();
    }
    const bool checkpointed =
        checkpoints &&
        checkpoints->Finish(list.Size() - static_cast<std::uint64_t>(result.notReached));
    const std::string summary = host.Summary();

    // The files are renamed by now: a report that did not arrive must not pass
    // for success.
    errno = 0;
    const int signal = host.StopSignal();
    RunResult reported = result;
    reported.stopped = reported.stopped || signal != 0;
    DigestingBuffer digesting(*context.out.rdbuf());
    std::ostream report(&digesting);
    writeReport({list, reported, summary, whole, options.dryRun}, report);
    report.flush();
    if (context.host.endsWithProcess) {
        LeaveToTheSystem(std::move(memory));
    }
    if (!report || !context.out.flush()) {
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
    const ExitStatus status = RunExitStatus(result, signal);
    if (context.output && context.output->finish()) {
        return kOutputFailed;  // the program says why
    }
    if (journal && !reported.stopped && checkpointed) {
        // The report is in place: a resumed run over this list finds it whole.
        Reason ignored;
        if (journal->writer->Finished(checkpoints->Judged(), checkpoints->Bytes(),
                                      checkpoints->Digest(), status, digesting.Digest().Hex(),
                                      ignored)) {
            std::error_code removed;
            std::filesystem::remove(
                PathFromUtf8(CheckpointFilePath(*context.journal, journal->writer->Run())),
                removed);
        }
    }
    return status;
}

}  // namespace datacheck::cli
