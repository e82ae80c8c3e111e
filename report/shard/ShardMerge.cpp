// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shard/ShardMerge.h"

#include <limits>
#include <ostream>
#include <stdexcept>
#include <unordered_map>

#include "report/FailureSummary.h"
#include "report/ShownPath.h"
#include "report/TextReport.h"
#include "report/json/JsonReport.h"
#include "report/shard/PackedEntry.h"
#include "report/shard/ShardFileReading.h"

namespace datacheck::report {
namespace {

constexpr std::uint32_t kNoShard = std::numeric_limits<std::uint32_t>::max();

std::string ShardName(const ShardSpec& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

// The whole list as the shards recorded it, walked as one run walks its list:
// an exchange moves a position in the order, the records stay where they are.
class RecordedList final : public FileList {
public:
    RecordedList(const std::vector<ShardRecords>& shards, const std::vector<RecordSlot>& slots,
                 std::vector<std::uint64_t>& order, std::vector<EntryStatus>& statuses)
        : shards_(shards), slots_(slots), order_(order), statuses_(statuses) {}

    PackedHead Head(std::uint64_t position) const {
        const RecordSlot& slot = slots_[position];
        return ReadPackedHead(shards_[slot.shard].records, slot.at);
    }
    int Count() const override { return static_cast<int>(order_.size()); }
    std::string Caption(int index) const override { return std::string(CaptionView(index)); }
    std::size_t CaptionSize(int index) const override { return CaptionView(index).size(); }
    std::string_view CaptionView(int index, std::string&) const override {
        return CaptionView(index);
    }
    void SetCaption(int, const std::string&) override {
        throw std::logic_error("the captions of a merged list are its reports'");
    }
    EntryStatus Status(int index) const override {
        return statuses_[static_cast<std::size_t>(index)];
    }
    void SetStatus(int index, EntryStatus status) override {
        statuses_[static_cast<std::size_t>(index)] = status;
    }
    void Exchange(int a, int b) override {
        std::swap(order_[static_cast<std::size_t>(a)], order_[static_cast<std::size_t>(b)]);
        std::swap(statuses_[static_cast<std::size_t>(a)], statuses_[static_cast<std::size_t>(b)]);
    }

private:
    std::string_view CaptionView(int index) const {
        return Head(order_[static_cast<std::size_t>(index)]).path;
    }

    const std::vector<ShardRecords>& shards_;
    const std::vector<RecordSlot>& slots_;
    std::vector<std::uint64_t>& order_;
    std::vector<EntryStatus>& statuses_;
};

// Answers each turn with the fate its file met in its shard. A turn's entry
// is the whole list's entry at that position: the run only ever exchanges an
// entry with one above it.
class RecordedChecker final : public FileChecker {
public:
    explicit RecordedChecker(const RecordedList& list) : list_(list) {}
    bool Exists(const std::string&) override {
        status_ = list_.Head(next_++).status;
        return status_ != EntryStatus::Missing;
    }
    FileReport Verify(const std::string&) override {
        FileReport report;
        report.passed = status_ == EntryStatus::Passed;
        return report;
    }

private:
    const RecordedList& list_;
    std::uint64_t next_ = 0;
    EntryStatus status_ = EntryStatus::None;
};

class CaptionHost final : public RunHost {
public:
    void AppendFailureSummary(int failedCount) override { summary_ += FailureSummary(failedCount); }
    void AddCommand() override {}
    bool StopRequested() const override { return false; }
    const std::string& Summary() const { return summary_; }

private:
    std::string summary_;
};

// The most missing shards a message names; the rest are counted.
constexpr std::size_t kMissingNamed = 5;

// The reports, checked to be all the shards of one list, each once. Only the
// shards given are held: the count is what a report claims, so it never
// decides how much memory or time is taken.
bool CheckShards(const std::vector<ShardRecords>& reports, std::string& error) {
    const ShardRecords& first = reports.front();
    std::unordered_map<int, const ShardRecords*> byIndex;
    byIndex.reserve(reports.size());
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
        const auto [slot, added] = byIndex.try_emplace(of.shard.index, &report);
        if (!added) {
            error = ShownPath(slot->second->name) + " and " + ShownPath(report.name) +
                    " are both shard " + ShardName(of.shard);
            return false;
        }
        if (report.stopped) {
            error = ShownPath(report.name) + ": shard " + ShardName(of.shard) +
                    " was stopped before its end";
            return false;
        }
    }
    const auto count = static_cast<std::uint64_t>(first.of.shard.count);
    if (byIndex.size() == count) {
        return true;
    }
    // The shards given are distinct, so the first few missing are found
    // within as many steps as there are reports, plus those named.
    const std::uint64_t missingCount = count - byIndex.size();
    std::string missing;
    std::size_t named = 0;
    for (int k = 0; named < kMissingNamed && static_cast<std::uint64_t>(k) < count; ++k) {
        if (!byIndex.contains(k)) {
            missing += (missing.empty() ? "" : ", ") + ShardName({k, first.of.shard.count});
            ++named;
        }
    }
    const std::string given = " missing (" + std::to_string(reports.size()) + " of " +
                              std::to_string(count) + " reports given)";
    if (named == missingCount) {
        error = "shard " + missing + given;
    } else {
        // The count is that report's claim: name it.
        error = ShownPath(first.name) + ": shard " + missing + " and " +
                std::to_string(missingCount - named) + " more" + given;
    }
    return false;
}

// Which report holds each position of the list, for every position.
class DenseSlots {
public:
    explicit DenseSlots(std::uint64_t size) : slots(size, RecordSlot{0, kNoShard}) {}
    std::uint32_t HolderOf(std::uint64_t position) const { return slots[position].shard; }
    void Hold(std::uint64_t position, RecordSlot slot) { slots[position] = slot; }
    std::vector<RecordSlot> slots;
};

// The same for the positions the reports hold only.
class SparseSlots {
public:
    std::uint32_t HolderOf(std::uint64_t position) const {
        const auto found = slots_.find(position);
        return found == slots_.end() ? kNoShard : found->second;
    }
    void Hold(std::uint64_t position, RecordSlot slot) { slots_[position] = slot.shard; }

private:
    std::unordered_map<std::uint64_t, std::uint32_t> slots_;
};

// Puts each report's entries at their positions: each within the list, none
// twice, each one checked. False, with the first entry that is not, naming it
// and its report.
template <typename Slots>
bool PlaceEntries(const std::vector<ShardRecords>& shards, std::uint64_t size, Slots& slots,
                  std::string& error) {
    for (std::uint32_t k = 0; k < shards.size(); ++k) {
        const ShardRecords& shard = shards[k];
        std::size_t at = 0;
        for (std::uint64_t n = 0; n < shard.count; ++n) {
            const PackedHead head = ReadPackedHead(shard.records, at);
            const std::uint64_t p = head.position;
            if (p >= size) {
                error = ShownPath(shard.name) + ": entry " + std::to_string(p) +
                        " is beyond the list's " + std::to_string(size) + " entries";
                return false;
            }
            if (const std::uint32_t holder = slots.HolderOf(p); holder != kNoShard) {
                error = ShownPath(shard.name) + ": entry " + std::to_string(p) + " is also in " +
                        ShownPath(shards[holder].name);
                return false;
            }
            if (head.status != EntryStatus::Missing && !head.hasReport) {
                error = ShownPath(shard.name) + ": entry " + std::to_string(p) + " was not checked";
                return false;
            }
            slots.Hold(p, {at, k});
            at = SkipPackedEntry(shard.records, at);
        }
    }
    return true;
}

}  // namespace

void MergedRun::VisitEntries(std::size_t begin, std::size_t end,
                             const EntryVisitor& visitor) const {
    ReportedEntry entry;  // one entry, its storage reused for each
    for (std::size_t i = begin; i < end; ++i) {
        const RecordSlot& slot = byPosition_[order_[i]];
        ReadPackedEntry(shards_[slot.shard].records, slot.at, entry);
        entry.status = statuses_[i];
        visitor(entry);
    }
}

std::optional<MergedRun> MergeShardReports(std::vector<ShardRecords> shards, std::string& error) {
    if (shards.empty()) {
        error = "no reports to merge";
        return std::nullopt;
    }
    if (!CheckShards(shards, error)) {
        return std::nullopt;
    }
    const std::uint64_t size = shards.front().of.listSize;
    std::uint64_t recorded = 0;
    for (const auto& shard : shards) {
        recorded += shard.count;
    }
    MergedRun merged;
    merged.dryRun = shards.front().dryRun;
    // A list longer than the reports' entries cannot be whole: its positions
    // are then held sparsely, so that a report's claimed size never decides
    // how much memory is taken.
    if (size > recorded) {
        SparseSlots slots;
        if (PlaceEntries(shards, size, slots, error)) {
            std::uint64_t p = 0;
            while (slots.HolderOf(p) != kNoShard) {
                ++p;
            }
            error =
                "entry " + std::to_string(p) + " of " + std::to_string(size) + " is in no report";
        }
        return std::nullopt;
    }
    DenseSlots slots(size);
    if (!PlaceEntries(shards, size, slots, error)) {
        return std::nullopt;
    }
    for (std::uint64_t p = 0; p < size; ++p) {
        if (slots.HolderOf(p) == kNoShard) {
            error =
                "entry " + std::to_string(p) + " of " + std::to_string(size) + " is in no report";
            return std::nullopt;
        }
    }
    if (size > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        error = "a list of " + std::to_string(size) + " entries is longer than one run can walk";
        return std::nullopt;
    }

    merged.order_.resize(size);
    for (std::uint64_t p = 0; p < size; ++p) {
        merged.order_[p] = p;
    }
    merged.statuses_.assign(size, EntryStatus::None);
    merged.byPosition_ = std::move(slots.slots);
    merged.shards_ = std::move(shards);
    RecordedList list(merged.shards_, merged.byPosition_, merged.order_, merged.statuses_);
    CaptionHost host;
    RecordedChecker checker(list);
    merged.result = WalkFileList(list, host, checker);
    merged.summary = host.Summary();
    return merged;
}

MergeOutcome MergeReportFiles(const std::vector<std::string>& reportFiles) {
    MergeOutcome outcome;
    std::vector<ShardRecords> reports;
    for (ShardFileOutcome& read : ReadShardReportFiles(reportFiles)) {
        if (!read.report && outcome.message.empty()) {
            outcome.kind = MergeOutcome::Kind::ReportUnreadable;
            outcome.message = read.error;
        } else if (read.report) {
            reports.push_back(std::move(*read.report));
        }
    }
    if (!outcome.message.empty()) {
        return outcome;
    }
    outcome.run = MergeShardReports(std::move(reports), outcome.message);
    outcome.kind = outcome.run ? MergeOutcome::Kind::Merged : MergeOutcome::Kind::ShardsRefused;
    return outcome;
}

void WriteMergedReport(const MergedRun& run, bool json, std::ostream& out, TextEntries shown) {
    const EntrySequence entries{
        run.Count(), [&run](std::size_t begin, std::size_t end, const EntryVisitor& visitor) {
            run.VisitEntries(begin, end, visitor);
        }};
    if (json) {
        WriteJsonReport(entries, run.result, run.summary, run.dryRun, out);
    } else {
        WriteTextReport(entries, run.summary, out, shown);
    }
}

}  // namespace datacheck::report
