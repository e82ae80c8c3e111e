// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/rule/VerifyDataFile.h"
#include "core/run/EntryStatus.h"

namespace datacheck::report {

// An entry of a list as a report tells it: its path, the status the run gave
// it and, where there is one, its file's report.
struct ReportedEntry {
    std::string caption;
    EntryStatus status = EntryStatus::None;
    // Only for verified files, and for a missing one that has a reason
    // (in openError): keeps entries small.
    std::unique_ptr<FileReport> report;
    // Where the entry stands in the whole list (a shard holds part of it).
    std::uint64_t position = 0;
};

}  // namespace datacheck::report
