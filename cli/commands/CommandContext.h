// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <system_error>

#include "cli/app/CliHost.h"
#include "core/platform/FileSystem.h"

namespace datacheck::cli {

// --output's file, which a command may put in place itself once its report is
// whole (so that what it writes down afterwards follows the report), or leave
// as it was.
struct OutputFile {
    std::string path;
    // Flushes the report and puts it in FILE's place; called at most once.
    std::function<std::error_code()> finish;
    bool finished = false;
    std::error_code error;      // what `finish` gave
    bool leaveAsItWas = false;  // set by the command: FILE keeps what it holds
};

// What a command runs with besides its options: list files named "-" are read
// from `in`, everything it says goes to `out` and `err`.
struct CommandContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    FileSystem& fs;
    const CliHost& host;
    // The journal its renames are written to, or undone from; nothing when it
    // needs none or the program keeps none.
    std::optional<std::string> journal;
    // With --output: its file; nothing when the report goes to `out`.
    OutputFile* output = nullptr;
};

}  // namespace datacheck::cli
