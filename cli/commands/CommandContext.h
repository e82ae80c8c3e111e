// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/app/CliHost.h"
#include "core/platform/FileSystem.h"

namespace datacheck::cli {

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
};

}  // namespace datacheck::cli
