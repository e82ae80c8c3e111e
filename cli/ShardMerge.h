#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliFileList.h"
#include "cli/ShardReport.h"
#include "core/run/VerificationRun.h"

namespace datacheck::cli {

// One run over the whole list, put together from its shards' reports.
struct MergedRun {
    CliFileList list;
    RunResult result;
    std::string summary;
    bool dryRun = false;
};

// The run the shards make up: their entries in the whole list's order, walked
// by the run's own steps with each file's recorded fate, so that failed
// entries gather at the top as one run gathers them and the summary is the
// one it writes. Nothing, with the reason in `error` (naming the report),
// when a shard is missing, given twice, of another list, or stopped early.
std::optional<MergedRun> MergeShardReports(std::vector<ShardReport> reports, std::string& error);

// --merge: reads the report files, merges them and writes the result as
// text or JSON. The exit status is the one run's, or kUsageError.
int MergeCommand(const std::vector<std::string>& reportFiles, bool json, std::ostream& out,
                 std::ostream& err);

}  // namespace datacheck::cli
