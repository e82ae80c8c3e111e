#include "CliApp.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <istream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "CliFileList.h"
#include "CommandLine.h"
#include "PathUpToNul.h"
#include "ReportText.h"
#include "TextToUtf8.h"
#include "VerificationRun.h"

namespace datacheck::cli {
namespace {

// The command line has no window: its caption starts empty, so after the run it
// holds exactly the summary a window caption would gain.
class CaptionOnlyHost final : public RunHost {
public:
    std::string WindowCaption() const override { return caption_; }
    void SetWindowCaption(const std::string& caption) override { caption_ = caption; }
    void AddCommand() override {}  // an empty list is a usage error before any run

private:
    std::string caption_;
};

// Keeps each file's report for the output, and the progress line (when there
// is one) up to date.
class ReportCollector final : public RunObserver {
public:
    ReportCollector(CliFileList& list, ProgressLine* progress) : list_(list), progress_(progress) {}
    void Verified(int index, FileReport report) override {
        list_.AttachReport(index, std::move(report));
    }
    void TurnBegins(int index, int) override {
        if (progress_) {
            progress_->Done(static_cast<std::size_t>(index));
        }
    }

private:
    CliFileList& list_;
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
        out << StatusWord(entry.status);
        out << std::string(8 - std::string_view(StatusWord(entry.status)).size(), ' ') << ' '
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
        << ", \"summary\": " << nlohmann::json(summary).dump(-1, ' ', false, kReplace) << "}\n";
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, FileSystem& fs, const Console& console) {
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
    app.add_flag("--dry-run", dryRun, "Judge every file, rename nothing");
    app.add_flag("--json", json, "Write one JSON object instead of text");
    app.add_flag("--quiet", quiet, "Show no progress on a terminal");
    app.add_option("--jobs", jobs,
                   "Files read at once (default " + std::to_string(kDefaultReaders) + ")")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    app.add_option("--list", listFiles,
                   "Read further paths from FILE, one per line (\"-\" is standard input)")
        ->type_name("FILE")
        // One file per --list: the paths after it are data files, not more lists.
        ->allow_extra_args(false);
    app.add_option("paths", paths, "Data files to verify")->type_name("PATH");
    app.footer(
        "Exit status: 0 all passed, 1 some failed, 3 none failed but some missing, 2 usage "
        "error.");

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        return code == 0 ? kAllPassed : kUsageError;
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

    CaptionOnlyHost host;
    std::optional<ProgressLine> progress;
    if (console.errIsTerminal && !json && !quiet) {
        progress.emplace(err, list.Entries().size(), console.clock);
    }
    ReportCollector collector(list, progress ? &*progress : nullptr);
    const RunResult result =
        RunVerification(list, host, fs, VerifyOptions{.rename = !dryRun}, &collector, jobs);
    if (progress) {
        progress->Finish();
    }
    const std::string summary = host.WindowCaption();

    if (json) {
        WriteJson(list, result, summary, out);
    } else {
        WriteText(list, summary, out);
    }
    out.flush();
    if (result.failed > 0) {
        return kSomeFailed;
    }
    return result.missing > 0 ? kSomeMissing : kAllPassed;
}

}  // namespace datacheck::cli
