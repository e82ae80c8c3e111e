/*
 * Puts the reports of a list's shards back together into one run. MergeCommand reads the files and
 * hands them on in the order given; MergeShardReports has CheckShards compare their headers, then
 * places each entry by its position in the whole list. WalkFileList then goes over that list, but
 * RecordedChecker answers from the recorded entries instead of the disk, Attach puts reports and
 * reasons into the merged list, and CaptionHost keeps the caption that becomes the summary. The
 * entries stay owned by the reports vector, which has to outlive the walk.
 */
#include "cli/ShardMerge.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <ostream>

#include "cli/CliApp.h"
#include "cli/CliOptions.h"
#include "cli/CommandLine.h"
#include "cli/JsonReport.h"
#include "cli/ShownPath.h"
#include "cli/TextReport.h"

namespace datacheck::cli {
namespace {

std::string ShardName(const ShardSpec& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

// Answers each turn with the fate its file met in its shard. A turn's entry
// is the whole list's entry at that position: the run only ever exchanges an
// entry with one above it.
class RecordedChecker final : public FileChecker {
public:
    explicit RecordedChecker(std::vector<CliFileList::Entry*> byPosition)
        : byPosition_(std::move(byPosition)) {}
    // Moves on to the next entry by itself and ignores the path, so the walk must call it exactly
    // once per entry, in list order. Verify and WhyMissing answer for the entry chosen here and
    // need this call first.
    bool Exists(const std::string&) override {
        current_ = byPosition_[next_++];
        return current_->status != EntryStatus::Missing;
    }
    // Moves the report out, so it can be asked for only once per entry. The pointer is set because
    // MergeShardReports refuses an entry that is neither missing nor has a report.
    FileReport Verify(const std::string&) override { return std::move(*current_->report); }
    std::string WhyMissing() const override {
        return current_->report ? current_->report->openError : std::string{};
    }

private:
    std::vector<CliFileList::Entry*> byPosition_;
    std::size_t next_ = 0;
    CliFileList::Entry* current_ = nullptr;
};

class Attach final : public RunObserver {
public:
    explicit Attach(CliFileList& list) : list_(list) {}
    void Verified(int index, FileReport report) override {
        list_.AttachReport(index, std::move(report));
    }
    void Missing(int index, const std::string& reason) override {
        if (!reason.empty()) {
            list_.AttachMissingReason(index, reason);
        }
    }

private:
    CliFileList& list_;
};

// Each caption replaces the one before, so after the walk this holds the last one set. It never
// asks for a stop, so the walk is not cut short from here.
class CaptionHost final : public RunHost {
public:
    std::string WindowCaption() const override { return caption_; }
    void SetWindowCaption(const std::string& caption) override { caption_ = caption; }
    void AddCommand() override {}
    bool StopRequested() const override { return false; }

private:
    std::string caption_;
};

// The reports, checked to be all the shards of one list, each once.
bool CheckShards(const std::vector<ShardReport>& reports, std::string& error) {
    const ShardReport& first = reports.front();
    std::vector<const ShardReport*> byIndex(static_cast<std::size_t>(first.of.shard.count));
    for (const auto& report : reports) {
        const auto& of = report.of;
        if (of.shard.count != first.of.shard.count || of.listSize != first.of.listSize ||
            of.fingerprint != first.of.fingerprint || report.dryRun != first.dryRun) {
            error = ShownPath(report.name) + ": shard " + ShardName(of.shard) + " of a list of " +
                    std::to_string(of.listSize) + " entries (fingerprint " + of.fingerprint +
                    (report.dryRun ? ", dry run" : "") + ") is not of the list of " +
                    ShownPath(first.name) + ": " + std::to_string(first.of.listSize) +
                    " entries in " + std::to_string(first.of.shard.count) +
                    " shards (fingerprint " + first.of.fingerprint +
                    (first.dryRun ? ", dry run" : "") + ")";
            return false;
        }
        // In range because the count was just found equal to the first report's, and
        // ParseShardReport lets through only indices from 0 to count - 1.
        auto& slot = byIndex[static_cast<std::size_t>(of.shard.index)];
        if (slot) {
            error = ShownPath(slot->name) + " and " + ShownPath(report.name) + " are both shard " +
                    ShardName(of.shard);
            return false;
        }
        slot = &report;
        if (report.stopped) {
            error = ShownPath(report.name) + ": shard " + ShardName(of.shard) +
                    " was stopped before its end";
            return false;
        }
    }
    // Reports 0/3 and 2/3 alone leave slot 1 empty and give "shard 1/3 missing (2 of 3 reports
    // given)".
    std::string missing;
    for (std::size_t k = 0; k < byIndex.size(); ++k) {
        if (!byIndex[k]) {
            missing += (missing.empty() ? "" : ", ") +
                       ShardName({static_cast<int>(k), first.of.shard.count});
        }
    }
    if (!missing.empty()) {
        error = "shard " + missing + " missing (" + std::to_string(reports.size()) + " of " +
                std::to_string(first.of.shard.count) + " reports given)";
        return false;
    }
    return true;
}

}  // namespace

std::optional<MergedRun> MergeShardReports(std::vector<ShardReport> reports, std::string& error) {
    if (reports.empty()) {
        error = "no reports to merge";
        return std::nullopt;
    }
    if (!CheckShards(reports, error)) {
        return std::nullopt;
    }
    const std::uint64_t size = reports.front().of.listSize;
    // Both are indexed by position: the entry itself, and the report it came from, which serves to
    // name the other report when a position comes twice.
    std::vector<CliFileList::Entry*> byPosition(size);
    std::vector<const ShardReport*> holder(size);
    for (auto& report : reports) {
        for (auto& entry : report.entries) {
            const std::uint64_t p = entry.position;
            if (p >= size) {
                error = ShownPath(report.name) + ": entry " + std::to_string(p) +
                        " is beyond the list's " + std::to_string(size) + " entries";
                return std::nullopt;
            }
            if (holder[p]) {
                error = ShownPath(report.name) + ": entry " + std::to_string(p) + " is also in " +
                        ShownPath(holder[p]->name);
                return std::nullopt;
            }
            // An entry left unchecked has no report, and RecordedChecker::Verify would have
            // nothing to hand out.
            if (entry.status != EntryStatus::Missing && !entry.report) {
                error =
                    ShownPath(report.name) + ": entry " + std::to_string(p) + " was not checked";
                return std::nullopt;
            }
            byPosition[p] = &entry;
            holder[p] = &report;
        }
    }
    // No position came twice or lay beyond the end, but gaps can remain: with 4 entries and
    // positions 0, 1 and 3 filled, this stops at entry 2.
    for (std::uint64_t p = 0; p < size; ++p) {
        if (!byPosition[p]) {
            error =
                "entry " + std::to_string(p) + " of " + std::to_string(size) + " is in no report";
            return std::nullopt;
        }
    }

    MergedRun merged;
    merged.dryRun = reports.front().dryRun;
    // Has to come before byPosition is moved into the checker.
    for (const auto* entry : byPosition) {
        merged.list.Append(entry->caption, entry->position);
    }
    CaptionHost host;
    RecordedChecker checker(std::move(byPosition));
    Attach attach(merged.list);
    merged.result = WalkFileList(merged.list, host, checker, &attach);
    merged.summary = host.WindowCaption();
    return merged;
}

namespace {

// One report file read and parsed; `error` says why not.
struct ReadReport {
    std::optional<ShardReport> report;
    std::string error;
};

ReadReport ReadReportFile(const std::string& name) {
    ReadReport read;
    std::ifstream file(PathFromUtf8(name), std::ios::binary);
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        file.read(buffer, sizeof buffer);
        // A short last read sets the end and fail states but still delivers bytes, so they are
        // appended before the state is tested. A file of 100000 bytes comes as 65536 and then
        // 34464.
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (!file) {
            break;
        }
    }
    // A file that could not be opened fails its first read without reaching the end, so it is
    // caught here as well.
    if (!file.eof() || file.bad()) {
        const int code = errno;
        read.error = "cannot read " + ShownPath(name) +
                     (code != 0 ? std::string(": ") + std::strerror(code) : "");
        return read;
    }
    std::string error;
    read.report = ParseShardReport(text, name, error);
    if (!read.report) {
        read.error = ShownPath(name) + ": " + error;
    }
    return read;
}

}  // namespace

int MergeCommand(const std::vector<std::string>& reportFiles, bool json, std::ostream& out,
                 std::ostream& err) {
    // The reports are parsed side by side: parsing is most of a merge's time.
    // Where no thread can be started, they are parsed one after another.
    std::vector<std::future<ReadReport>> reading;
    // The tasks refer to the names in reportFiles, which must stay in place until every future has
    // been collected below.
    for (const auto& name : reportFiles) {
        reading.push_back(std::async(std::launch::async | std::launch::deferred,
                                     [&name] { return ReadReportFile(name); }));
    }
    std::vector<ShardReport> reports;
    std::string firstError;
    // Collected in the order the files were named, not the order of finishing, so the error shown
    // is that of the earliest bad file. The rest are still awaited.
    for (auto& future : reading) {
        ReadReport read = future.get();
        if (!read.report && firstError.empty()) {
            firstError = read.error;
        } else if (read.report) {
            reports.push_back(std::move(*read.report));
        }
    }
    if (!firstError.empty()) {
        err << "datacheck-cli: --merge: " << firstError << '\n';
        return kUsageError;
    }
    std::string error;
    std::optional<MergedRun> merged = MergeShardReports(std::move(reports), error);
    if (!merged) {
        err << "datacheck-cli: --merge: " << error << '\n';
        return kUsageError;
    }
    errno = 0;
    if (json) {
        WriteJsonReport(merged->list, merged->result, merged->summary, merged->dryRun, out);
    } else {
        WriteTextReport(merged->list, merged->summary, out);
    }
    if (!out.flush()) {
        err << "datacheck-cli: cannot write the output: " << WriteError(errno) << '\n';
        return kOutputFailed;
    }
    return RunExitStatus(merged->result, 0);
}

}  // namespace datacheck::cli
