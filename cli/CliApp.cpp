#include "cli/CliApp.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>

#include "cli/CliFileList.h"
#include "cli/CommandLine.h"
#include "cli/DryRunFileSystem.h"
#include "cli/JsonReport.h"
#include "cli/PathList.h"
#include "cli/ShownPath.h"
#include "cli/TextReport.h"
#include "cli/UndoCommand.h"
#include "core/journal/JournalFile.h"
#include "core/journal/JournalWriter.h"
#include "core/run/VerificationRun.h"
#include "core/text/PathUpToNul.h"

namespace datacheck::cli {
namespace {

// The command line has no window: its caption starts empty, so after the run it
// holds exactly the summary a window caption would gain.
class CaptionOnlyHost final : public RunHost {
public:
    explicit CaptionOnlyHost(const std::atomic<int>* stop) : stop_(stop) {}
    std::string WindowCaption() const override { return caption_; }
    void SetWindowCaption(const std::string& caption) override { caption_ = caption; }
    void AddCommand() override {}  // an empty list is a usage error before any run
    bool StopRequested() const override { return StopSignal() != 0; }
    int StopSignal() const { return stop_ ? stop_->load() : 0; }

private:
    std::string caption_;
    const std::atomic<int>* stop_;
};

// Keeps each file's report with its entry, and the progress line (when there
// is one) up to date. In a dry run the renames went to the overlay only: they
// are reported as what the real run would do.
class ReportCollector final : public RunObserver {
public:
    ReportCollector(CliFileList& list, bool dryRun, ProgressLine* progress)
        : list_(list), dryRun_(dryRun), progress_(progress) {}
    void Verified(int index, FileReport report) override {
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
    ProgressLine* progress_;
};

// A path as given, up to its first NUL, with the platform's own separators:
// Windows takes "/" as well as "\\", but the rule finds a file's folder at
// the separator the platform names its files with.
std::string EntryPath(std::string text, char separator) {
    text = PathUpToNul(std::move(text));
    if (separator == '\\') {
        std::replace(text.begin(), text.end(), '/', '\\');
    }
    return text;
}

// Where the report could not go: the stream's error, or the system's words
// for the last failed call when the stream was the program's own output.
std::string WriteError(int code) {
    return code != 0 ? std::strerror(code) : "write error";
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, FileSystem& fs, const CliHost& cliHost) {
    CLI::App app{
        "Verifies data files by their headers and renames those whose name or size "
        "is wrong (marks WN_ and WS_<difference>).",
        "datacheck-cli"};
    bool dryRun = false;
    bool json = false;
    bool quiet = false;
    int jobs = kDefaultReaders;
    std::vector<std::string> listFiles;
    std::vector<std::string> paths;
    app.add_flag("--dry-run", dryRun,
                 "Rename nothing; report what a real run would do, the names its renames "
                 "would take and free included");
    app.add_flag("--json", json, "Write one JSON object instead of text");
    app.add_flag("--quiet", quiet, "Show no progress on a terminal");
    app.add_option("--jobs", jobs,
                   "Files read at once (default " + std::to_string(kDefaultReaders) + ")")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    app.add_option("--list", listFiles,
                   "Read further paths from FILE, one per line, relative to the current "
                   "folder (\"-\" is standard input); give --list once per file")
        ->type_name("FILE")
        // One file per --list: the paths after it are data files, not more lists.
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    app.add_option("paths", paths, "Data files to verify")->type_name("PATH");
    app.set_version_flag("--version", "datacheck-cli " DATACHECK_VERSION);
    std::string journalFile;
    std::string undoRun;
    app.add_option("--journal", journalFile,
                   "Write every rename to FILE (and undo from it) instead of the user's journal")
        ->type_name("FILE");
    app.add_option("--undo", undoRun,
                   "Rename the files of the last run back (or of the last run whose id or start "
                   "time begins with RUN)")
        ->type_name("[RUN]")
        ->expected(0, 1);
    app.footer(
        "Exit status: 0 all passed, 1 some failed, 3 none failed but some missing, 2 usage "
        "error (nothing verified), 4 the report could not be written, 130 or 143 stopped by "
        "SIGINT or SIGTERM (the report covers what was done). --undo: 0 every file put back, "
        "1 some could not be.");

    errno = 0;
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        if (code == 0 && !out.flush()) {
            err << "datacheck-cli: cannot write the output: " << WriteError(errno) << '\n';
            return kOutputFailed;
        }
        return code == 0 ? kAllPassed : kUsageError;
    }

    std::optional<std::string> journalPath;
    if (!journalFile.empty()) {
        journalPath = journalFile;
    } else if (cliHost.journal) {
        if (!cliHost.defaultJournal) {
            err << "datacheck-cli: no state folder for the rename journal (set XDG_STATE_HOME "
                   "or HOME, or name a file with --journal)\n";
            return kUsageError;
        }
        journalPath = cliHost.defaultJournal;
    }
    if (app.count("--undo") > 0) {
        if (!paths.empty() || !listFiles.empty() || dryRun) {
            err << "datacheck-cli: --undo takes no paths, lists or --dry-run\n";
            return kUsageError;
        }
        if (!journalPath) {
            err << "datacheck-cli: --undo needs a journal (see --journal)\n";
            return kUsageError;
        }
        return UndoCommand(*journalPath, undoRun, json, out, err, fs);
    }

    CliFileList list;
    const char separator = fs.FolderSeparator();
    for (auto& path : paths) {
        list.Append(EntryPath(path, separator));
    }
    for (const auto& name : listFiles) {
        std::ifstream file;
        if (name != "-") {
            file.open(PathFromUtf8(name), std::ios::binary);
            if (!file) {
                const int code = errno;
                err << "datacheck-cli: cannot read list file " << ShownPath(name)
                    << (code != 0 ? std::string(": ") + std::strerror(code) : "") << '\n';
                return kUsageError;
            }
        }
        const std::string error = ReadPathList(name == "-" ? in : file, [&](std::string path) {
            list.Append(EntryPath(std::move(path), separator));
        });
        if (!error.empty()) {
            err << "datacheck-cli: list " << ShownPath(name) << ": " << error << '\n';
            return kUsageError;
        }
    }
    if (list.Count() == 0) {
        err << "datacheck-cli: no paths to verify (see --help)\n";
        return kUsageError;
    }

    // Every rename is written down before it is made; no journal, no renames.
    std::unique_ptr<LineSink> journalFileSink;
    std::optional<JournalWriter> journal;
    if (journalPath && !dryRun) {
        std::string error;
        journalFileSink = OpenJournalFile(*journalPath, error);
        if (!journalFileSink) {
            err << "datacheck-cli: cannot write the rename journal " << *journalPath << ": "
                << error << '\n';
            return kUsageError;
        }
        journal.emplace(*journalFileSink, NewRunId(std::chrono::system_clock::now()),
                        CurrentFolder(), separator);
        if (!journal->Begin(error)) {
            err << "datacheck-cli: cannot write the rename journal " << *journalPath << ": "
                << error << '\n';
            return kUsageError;
        }
    }

    CaptionOnlyHost host(cliHost.stop);
    std::optional<ProgressLine> progress;
    if (cliHost.errIsTerminal && !json && !quiet) {
        progress.emplace(err, list.Entries().size(), cliHost.clock);
    }
    // A dry run renames on an overlay, so that it meets the names its renames
    // would take and free, as the real run will.
    DryRunFileSystem overlay(fs);
    ReportCollector collector(list, dryRun, progress ? &*progress : nullptr);
    const RunResult result =
        RunVerification(list, host, dryRun ? static_cast<FileSystem&>(overlay) : fs,
                        {.journal = journal ? &*journal : nullptr}, &collector, jobs);
    if (progress) {
        progress->Finish();
    }
    const std::string summary = host.WindowCaption();

    // The files are renamed by now: a report that did not arrive must not pass
    // for success.
    errno = 0;
    if (json) {
        WriteJsonReport(list, result, summary, dryRun, out);
    } else {
        WriteTextReport(list, summary, out);
    }
    if (!out.flush()) {
        err << "datacheck-cli: cannot write the output: " << WriteError(errno) << '\n';
        return kOutputFailed;
    }
    if (const int signal = host.StopSignal(); signal != 0) {
        err << "datacheck-cli: stopped by signal " << signal << "; " << result.notReached
            << " entries not checked\n";
        return kStoppedBase + signal;
    }
    if (result.failed > 0) {
        return kSomeFailed;
    }
    return result.missing > 0 ? kSomeMissing : kAllPassed;
}

}  // namespace datacheck::cli
