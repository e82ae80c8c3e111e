// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "core/platform/FileSystem.h"

namespace datacheck::test {

// What a run of the command-line verifier said and how it ended.
struct CliOutcome {
    int status;
    std::string out;
    std::string err;
};

// What a run gets besides its arguments: by default an empty standard input,
// the native file system and a host with no journal, no terminal, no stop.
struct CliRunOptions {
    std::string input{};          // standard input, as text
    std::istream* in = nullptr;   // or as a stream of its own (one that fails, say)
    std::ostream* out = nullptr;  // output to a stream of its own; CliOutcome::out stays empty
    FileSystem* fs = nullptr;     // nothing: the native file system
    cli::CliHost host{};
};

// The command-line verifier in-process: `args` without the program name, its
// output and errors captured.
CliOutcome RunCliInProcess(const std::vector<std::string>& args, const CliRunOptions& options = {});

}  // namespace datacheck::test
