// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "report/ReportedEntry.h"

namespace datacheck::report {

// Reports are built a piece at a time in a string and handed to the stream in
// large writes: a stream insertion per field costs more than the field.
// Writes `piece` to `out` and empties it once it holds `atLeast` bytes.
inline void FlushReportPiece(std::string& piece, std::ostream& out,
                             std::size_t atLeast = std::size_t{1} << 16) {
    if (piece.size() >= atLeast) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        piece.clear();
    }
}

// Hands one entry after another to a function.
using EntryVisitor = std::function<void(const ReportedEntry&)>;

// The entries of a report: a list's own, or a merge's, which are read back
// from its records. `visit` hands those from `begin` up to `end` to the
// visitor in order; it may be called for several parts at once, on several
// threads.
struct ReportEntries {
    std::size_t count = 0;
    std::function<void(std::size_t begin, std::size_t end, const EntryVisitor& visitor)> visit;
};

// The entries a container holds (a deque, a vector of ReportedEntry) as a
// report's; the container outlives the report's writing.
template <typename Container>
ReportEntries EntriesOf(const Container& entries) {
    return {entries.size(),
            [&entries](std::size_t begin, std::size_t end, const EntryVisitor& visitor) {
                for (std::size_t i = begin; i < end; ++i) {
                    visitor(entries[i]);
                }
            }};
}

}  // namespace datacheck::report
