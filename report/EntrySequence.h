// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

#include "report/ReportedEntry.h"

namespace datacheck::report {

// Hands one entry after another to a function.
using EntryVisitor = std::function<void(const ReportedEntry&)>;

// The entries of a report: a list's own, or a merge's, which are read back
// from its records. `visit` hands those from `begin` up to `end` to the
// visitor in order; it may be called for several parts at once, on several
// threads.
struct EntrySequence {
    std::size_t count = 0;
    std::function<void(std::size_t begin, std::size_t end, const EntryVisitor& visitor)> visit;
};

// The entries a container holds (a deque, a vector of ReportedEntry) as a
// report's; the container outlives the report's writing.
template <typename Container>
EntrySequence EntriesOf(const Container& entries) {
    return {entries.size(),
            [&entries](std::size_t begin, std::size_t end, const EntryVisitor& visitor) {
                for (std::size_t i = begin; i < end; ++i) {
                    visitor(entries[i]);
                }
            }};
}

}  // namespace datacheck::report
