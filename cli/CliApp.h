// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/ProgressLine.h"
#include "core/platform/FileSystem.h"

namespace datacheck {
struct RunResult;
}

namespace datacheck::cli {

// Exit statuses, so that scripts can tell a wrong file from a missing one.
enum ExitStatus : int {
    kAllPassed = 0,
    kSomeFailed = 1,
    kUsageError = 2,
    kSomeMissing = 3,   // none failed, but some are missing
    kOutputFailed = 4,  // the report could not be written (the run itself took place)
    kOutOfMemory = 5,   // memory ran out: ended like a stop, what was done reported
    // A run stopped by a signal ends with 128 + its number: 129 for SIGHUP (the
    // terminal closed), 130 for SIGINT (Ctrl+C), 143 for SIGTERM.
    kStoppedBase = 128,
};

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

// How a run that ended ends the program: out of memory, else by its signal,
// else failed before missing before all passed.
int RunExitStatus(const RunResult& result, int stopSignal);

// The command-line verifier: `args` without the program name. Reads list files
// named "-" from `in`; everything it says goes to `out` and `err`.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, FileSystem& fs, const CliHost& host = {});

}  // namespace datacheck::cli
