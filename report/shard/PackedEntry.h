// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/ReportedEntry.h"

namespace datacheck::report {

// An entry of a shard's report held as a few bytes in one long string, so that
// a merge of millions of entries holds no object per entry: its status, its
// position, its path and what the reports tell of its file's fate.

// Appends `entry` to `records`.
void AppendPackedEntry(std::string& records, const ReportedEntry& entry);

// What a merge needs to place an entry before reading the rest of it.
struct PackedHead {
    EntryStatus status = EntryStatus::None;
    bool hasReport = false;
    std::uint64_t position = 0;
    std::string_view path;  // within the records
};
PackedHead ReadPackedHead(std::string_view records, std::size_t at);

// Where the entry after the one at `at` starts.
std::size_t SkipPackedEntry(std::string_view records, std::size_t at);

// Reads the entry that starts at `at` into `entry`, reusing its storage;
// returns where the next entry starts.
std::size_t ReadPackedEntry(std::string_view records, std::size_t at, ReportedEntry& entry);

}  // namespace datacheck::report
