// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "report/json/JsonStreamReader.h"
#include "report/shard/ShardReport.h"

namespace datacheck::report {

// A shard's report as a merge holds it: what it covers, and its entries in the
// report's order as records (PackedEntry.h), one string for them all.
struct ShardRecords {
    std::string name;  // where it was read from, for messages
    ShardOfList of;
    bool dryRun = false;
    bool stopped = false;
    std::string records;
    std::uint64_t count = 0;  // entries in `records`
};

// Reads a shard's report as it streams by, holding no more than its records.
// Nothing, with the reason in `error`, when it is not a shard's report (its
// JSON broken or cut short, a field of the wrong type or out of range, a field
// a file needs missing) or `in` cannot be read to its end.
// `reportBytes`, the report's length where known, lets the records' memory
// be taken at once instead of growing by copies.
std::optional<ShardRecords> ReadShardReport(std::istream& in, std::string name, std::string& error,
                                            std::uint64_t reportBytes = 0);
std::optional<ShardRecords> ReadShardReport(std::string_view text, std::string name,
                                            std::string& error);

// One part of a report's text, `bytes` long, read on its own
// (JsonStreamReader::Part): its
// entries as records. For the last part, also what the report covers. Nothing
// when the part is not all a part of a shard's report must be (a head that
// holds more than the opening of "files", a part that does not begin or end
// where one may, an entry that does not tell a file's fate): a text read in
// parts is taken only when every part is, and otherwise read whole, which
// tells why it is refused.
std::optional<ShardRecords> ReadShardReportPart(std::istream& in, std::uint64_t bytes,
                                                JsonStreamReader::Part part);

}  // namespace datacheck::report
