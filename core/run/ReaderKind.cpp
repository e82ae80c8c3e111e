// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ReaderKind.h"

#include <cstdlib>

namespace datacheck {

// Maps between reader kinds and their names: the environment's value is compared with the very
// names that are printed, so both directions stay in step.
ReaderKind ReaderKindFromEnvironment() {
    const char* named = std::getenv("DATACHECK_READER");
    // getenv gives null for an unset variable, and a string_view must not be built from null.
    const std::string_view name = named ? named : "";
    if (name == ReaderKindName(ReaderKind::Threads)) {
        return ReaderKind::Threads;
    }
    if (name == ReaderKindName(ReaderKind::Ring)) {
        return ReaderKind::Ring;
    }
    // Another spelling or letter case, such as "URING", ends here too.
    return ReaderKind::Automatic;
}

std::string_view ReaderKindName(ReaderKind kind) {
    switch (kind) {
        case ReaderKind::Threads:
            return "threads";
        case ReaderKind::Ring:
            return "uring";
        case ReaderKind::Automatic:
            break;
    }
    return "automatic";
}

}  // namespace datacheck
