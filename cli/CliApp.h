#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "ProgressLine.h"

namespace datacheck::cli {

// Exit statuses, so that scripts can tell a wrong file from a missing one.
enum ExitStatus : int {
    kAllPassed = 0,
    kSomeFailed = 1,
    kUsageError = 2,
    kSomeMissing = 3,   // none failed, but some are missing
    kOutputFailed = 4,  // the report could not be written (the run itself took place)
};

// Where standard error goes and the clock a run is timed by: progress shows
// only on a terminal. Tests put in their own.
struct Console {
    bool errIsTerminal = false;
    ProgressLine::Clock clock = [] { return std::chrono::steady_clock::now(); };
};

// The command-line verifier: `args` without the program name. Reads list files
// named "-" from `in`; everything it says goes to `out` and `err`.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, FileSystem& fs, const Console& console = {});

}  // namespace datacheck::cli
