// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/FileSystem.h"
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
// All parts of a report are read from the one descriptor opened for it; a
// report whose name gives another file once it is read (renamed over, as a
// shard run again writes its report), or whose size changed, is read again,
// and refused, naming it, when it changed each time. A report that is no
// regular file (a pipe) is read once, as a stream.
// `partBytes`: about how long a part is; a report shorter than two is read
// whole. `fs` opens the files and tells which file a name gives.
inline constexpr std::uint64_t kReportPartBytes = std::uint64_t{1} << 20;
std::vector<ShardFileOutcome> ReadShardReportFiles(const std::vector<std::string>& names,
                                                   std::uint64_t partBytes = kReportPartBytes,
                                                   FileSystem& fs = NativeFileSystem());

}  // namespace datacheck::report
