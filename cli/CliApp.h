// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/app/CliHost.h"
#include "cli/app/ExitStatus.h"
#include "core/platform/FileSystem.h"

namespace datacheck::cli {

// The command-line verifier: `args` without the program name. Parses the
// options, runs the command they choose (cli/commands/Commands.h) and ends
// with its exit status. Reads list files named "-" from `in`; everything it
// says goes to `out` and `err`.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, FileSystem& fs, const CliHost& host = {});

}  // namespace datacheck::cli
