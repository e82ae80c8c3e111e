#include "CliApp.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <istream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "CliFileList.h"
#include "CommandLine.h"
#include "JournalFile.h"
#include "JournalWriter.h"
#include "PathUpToNul.h"
#include "ReportText.h"
#include "TextToUtf8.h"
#include "UndoCommand.h"
#include "VerificationRun.h"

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

class ReportCollector final : public RunObserver {
public:
    explicit ReportCollector(CliFileList& list) : list_(list) {}
    void Verified(int index, FileReport report) override {
        list_.AttachReport(index, std::move(report));
    }

private:
    CliFileList& list_;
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

// One path per line, LF or CRLF; empty lines are skipped. Lists come from
// other programs: Notepad may put a byte-order mark first, PowerShell writes
// UTF-16, cmd.exe the system's code page. False when the text cannot be read.
bool AppendLines(std::istream& in, char separator, CliFileList& list) {
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto text = TextToUtf8(std::move(bytes));
    if (!text) {
        return false;
    }
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            list.Append(EntryPath(std::move(line), separator));
        }
    }
    return true;
}

void WriteText(const CliFileList& list, const std::string& summary, std::ostream& out) {
    for (const auto& entry : list.Entries()) {
        const std::string_view word = StatusWord(entry.status);
        // "unchecked" is longer than the column: one blank after it all the same.
        out << word << std::string(8 - std::min<std::size_t>(word.size(), 8), ' ') << ' '
            << entry.caption;
        if (entry.status == EntryStatus::Failed && entry.report) {
            out << ": " << FailureReason(*entry.report);
            if (const auto rename = RenameText(*entry.report); !rename.empty()) {
                out << "; " << rename;
            }
        }
        out << '\n';
    }
    if (!summary.empty()) {
        out << summary << '\n';
    }
}

nlohmann::ordered_json FileJson(const CliFileList::Entry& entry) {
    nlohmann::ordered_json file;
    file["path"] = entry.caption;
    file["status"] = StatusWord(entry.status);
    if (!entry.report) {
        return file;
    }
    const FileReport& r = *entry.report;
    const Judgement& j = r.judgement;
    if (r.opened) {
        file["actual_size"] = j.actualSize;
    }
    if (j.fields.formatCode) {
        file["format_code"] = *j.fields.formatCode;
    }
    if (j.expectedSize) {
        file["expected_size"] = *j.expectedSize;
    }
    if (!j.expectedName.empty()) {
        file["expected_name"] = j.expectedName;
    }
    if (j.finding == Finding::Marked) {
        file["new_name"] = j.newName;
        file["renamed"] = r.rename == RenameOutcome::Renamed;
    }
    if (!r.passed) {
        std::string reason = FailureReason(r);
        if (r.rename == RenameOutcome::TargetExists || r.rename == RenameOutcome::Failed) {
            reason += "; not renamed: " + r.renameError;
        }
        file["reason"] = reason;
    }
    return file;
}

// Streams the object so that a long list never stands in memory twice.
void WriteJson(const CliFileList& list, const RunResult& result, const std::string& summary,
               std::ostream& out) {
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    out << "{\"files\": [";
    bool first = true;
    for (const auto& entry : list.Entries()) {
        out << (first ? "\n  " : ",\n  ") << FileJson(entry).dump(-1, ' ', false, kReplace);
        first = false;
    }
    out << (first ? "" : "\n") << "], \"failed\": " << result.failed
        << ", \"missing\": " << result.missing
        << ", \"summary\": " << nlohmann::json(summary).dump(-1, ' ', false, kReplace);
    if (result.stopped) {
        out << ", \"stopped\": true, \"not_checked\": " << result.notReached;
    }
    out << "}\n";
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
    std::vector<std::string> listFiles;
    std::vector<std::string> paths;
    app.add_flag("--dry-run", dryRun, "Judge every file, rename nothing");
    app.add_flag("--json", json, "Write one JSON object instead of text");
    app.add_option("--list", listFiles,
                   "Read further paths from FILE, one per line (\"-\" is standard input)")
        ->type_name("FILE")
        // One file per --list: the paths after it are data files, not more lists.
        ->allow_extra_args(false);
    app.add_option("paths", paths, "Data files to verify")->type_name("PATH");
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
        "error, 130 or 143 stopped by SIGINT or SIGTERM (the report covers what was done). "
        "--undo: 0 every file put back, 1 some could not be.");

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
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
                err << "datacheck-cli: cannot read list file " << name << '\n';
                return kUsageError;
            }
        }
        if (!AppendLines(name == "-" ? in : file, separator, list)) {
            err << "datacheck-cli: list " << name << " is marked as UTF-16 but is not\n";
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
    ReportCollector collector(list);
    const RunResult result = RunVerification(
        list, host, fs, VerifyOptions{.rename = !dryRun, .journal = journal ? &*journal : nullptr},
        &collector);
    const std::string summary = host.WindowCaption();

    if (json) {
        WriteJson(list, result, summary, out);
    } else {
        WriteText(list, summary, out);
    }
    out.flush();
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
