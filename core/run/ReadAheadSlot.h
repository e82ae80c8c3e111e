// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/rule/VerifyDataFile.h"

namespace datacheck {

// What a reader found at one entry's path ahead of the entry's turn.
struct FileReadAhead {
    bool exists = false;
    Reason whyMissing;
    DataFileRead read;
    std::uint64_t renamesBefore = 0;  // renames finished before this was read
};

// One entry's place in the window between the readers and the run.
struct ReadAheadSlot {
    bool filled = false;
    bool readFailed = false;   // an error or the system's shortage: read again at the turn
    bool outOfMemory = false;  // a reader's allocation failed: the run ends at the turn
    FileReadAhead ahead;
};

// What a reader hands over at a time: entries by their index in the list.
using ReadAheadBatch = std::vector<std::pair<std::size_t, ReadAheadSlot>>;

}  // namespace datacheck
