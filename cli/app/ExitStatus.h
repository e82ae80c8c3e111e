// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    kOutputFailed = 4,  // the report could not be written (the run took place, unless
                        // --output's file could not even be made)
    kOutOfMemory = 5,   // memory ran out: ended like a stop, what was done reported
    // A run stopped by a signal ends with 128 + its number: 129 for SIGHUP (the
    // terminal closed), 130 for SIGINT (Ctrl+C), 143 for SIGTERM.
    kStoppedBase = 128,
};

// How a run stopped by signal `signal` ends the program.
constexpr ExitStatus StoppedBy(int signal) {
    return static_cast<ExitStatus>(kStoppedBase + signal);
}

// How a run that ended ends the program: out of memory, else by its signal,
// else failed before missing before all passed.
ExitStatus RunExitStatus(const RunResult& result, int stopSignal);

}  // namespace datacheck::cli
