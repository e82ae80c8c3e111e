// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/shard/ShardReportReader.h"

namespace datacheck::report {

// A shard's report file as a merge reads it; `error` says why not, naming it.
struct ShardFileOutcome {
    std::optional<ShardRecords> report;
    std::string error;
};

// Reads the report files side by side, and a long one in parts side by side
// too: reading is most of a merge's time. A part begins where a line of the
// report's writer begins an entry of "files"; a report whose parts do not all
// read as such (written some other way, or not a report at all) is read
// whole, which gives the verdict. Each file's outcome, in their order.
// `partBytes`: about how long a part is; a report shorter than two is read
// whole.
inline constexpr std::uint64_t kReportPartBytes = std::uint64_t{1} << 20;
std::vector<ShardFileOutcome> ReadShardReportFiles(const std::vector<std::string>& names,
                                                   std::uint64_t partBytes = kReportPartBytes);

}  // namespace datacheck::report
