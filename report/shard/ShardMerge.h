// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/run/VerificationRun.h"
#include "report/EntrySequence.h"
#include "report/ReportedEntry.h"
#include "report/TextReport.h"
#include "report/shard/ShardReportReader.h"

namespace datacheck::report {

// Where an entry is recorded: which shard's records, and where in them.
struct RecordSlot {
    std::uint64_t at = 0;
    std::uint32_t shard = 0;
};

// One run over the whole list, put together from its shards' reports. The
// entries stay in their shards' records; the run's order refers to them.
class MergedRun {
public:
    // Its entries in the order one run's list ends in: those from `begin`
    // up to `end` are handed to `visitor` one after another. Parts may be
    // visited on several threads at once.
    std::size_t Count() const { return order_.size(); }
    void VisitEntries(std::size_t begin, std::size_t end, const EntryVisitor& visitor) const;

    RunResult result;
    std::string summary;
    bool dryRun = false;

private:
    friend std::optional<MergedRun> MergeShardReports(std::vector<ShardRecords> shards,
                                                      std::string& error);
    std::vector<ShardRecords> shards_;
    std::vector<RecordSlot> byPosition_;  // the entry at each position of the whole list
    // The run's list at its end: positions, and the status the run gave each.
    std::vector<std::uint64_t> order_;
    std::vector<EntryStatus> statuses_;
};

// The run the shards make up: their entries in the whole list's order, walked
// by the run's own steps with each file's recorded fate, so that failed
// entries gather at the top as one run gathers them and the summary is the
// one it writes. Nothing, with the reason in `error` (naming the report),
// when a shard is missing, given twice, of another list, or stopped early, or
// the entries are not each position of the list once.
std::optional<MergedRun> MergeShardReports(std::vector<ShardRecords> shards, std::string& error);

// What a merge of shards' report files came to: the run they make up, or why
// there is none.
struct MergeOutcome {
    enum class Kind {
        Merged,
        ReportUnreadable,  // a file that cannot be read or is no shard's report
        ShardsRefused,     // reports that are not each shard of one list once
    };
    Kind kind = Kind::Merged;
    std::optional<MergedRun> run;  // when merged
    std::string message;           // when not: why, naming the report
};

// Reads the report files side by side (ReadShardReportFiles) and merges them;
// the first file that cannot be read decides.
MergeOutcome MergeReportFiles(const std::vector<std::string>& reportFiles);

// The merged run's report, text or JSON, byte for byte the one a run over the
// whole list writes; `shown` as for WriteTextReport.
void WriteMergedReport(const MergedRun& run, bool json, std::ostream& out,
                       TextEntries shown = TextEntries::All);

}  // namespace datacheck::report
