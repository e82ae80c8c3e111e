// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace datacheck {

// How a run reads files ahead.
enum class ReaderKind {
    Automatic,  // a ring where the platform and the file system allow one, else threads
    Threads,    // reader threads, each with one file in flight
    Ring,       // one thread keeping many files in flight (io_uring on Linux), where possible
};

// The reader the environment variable DATACHECK_READER names ("threads" or
// "uring"); Automatic when it names none.
ReaderKind ReaderKindFromEnvironment();

// "threads", "uring", "automatic": for reports and test names.
std::string_view ReaderKindName(ReaderKind kind);

}  // namespace datacheck
