// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "cli/app/ProgressLine.h"

namespace datacheck::cli {

// What the program's surroundings give a run besides its streams.
struct CliHost {
    // The number of the signal that asked the run to stop, or 0.
    const std::atomic<int>* stop = nullptr;
    // Whether renames are written to a journal when no --journal names one,
    // and the user's journal then (nothing: the environment names no folder).
    bool journal = false;
    std::optional<std::string> defaultJournal;
    // Where standard error goes and the clock a run is timed by: progress
    // shows only on a terminal. Tests put in their own.
    bool errIsTerminal = false;
    ProgressLine::Clock clock = [] { return std::chrono::steady_clock::now(); };
    // The process ends when RunCli returns: the list and what the run held
    // are left to the system, which takes them back at once, instead of being
    // freed entry by entry (a tenth of a long dry run's time).
    bool endsWithProcess = false;
};

}  // namespace datacheck::cli
