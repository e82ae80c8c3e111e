// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace datacheck {

// How large and how old a journal may grow before it is moved aside to its
// rotated file (RotatedJournalPath), which replaces, and so drops, the one
// rotated before. An undo looks there too, so the last runs stay undoable.
struct JournalBounds {
    std::uint64_t maxBytes = 16u << 20;  // about 85,000 renames
    std::chrono::hours maxAge = std::chrono::days(90);
};

// "journal.jsonl" -> "journal.jsonl.1"
std::string RotatedJournalPath(const std::string& path);

// Whether a journal of `size` bytes whose first line is `firstLine` is due to
// be moved aside by a run starting at `now`.
bool JournalRotationDue(std::uint64_t size, std::string_view firstLine,
                        std::chrono::system_clock::time_point now, const JournalBounds& bounds);

}  // namespace datacheck
