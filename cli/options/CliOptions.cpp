// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options/CliOptions.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <ostream>

#include "cli/app/ExitStatus.h"
#include "cli/app/WriteError.h"
#include "cli/options/CliParser.h"

namespace datacheck::cli {

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err, int& exitStatus) {
    CliOptions options;
    const std::unique_ptr<CLI::App> app = MakeCliParser(options);

    errno = 0;
    try {
        // CLI11 takes a vector of arguments last first: it pops them off the back.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app->parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = app->exit(e, out, err);
        if (code == 0 && !out.flush()) {
            err << "datacheck-cli: cannot write the output: " << WriteError(errno) << '\n';
            exitStatus = kOutputFailed;
        } else {
            exitStatus = code == 0 ? kAllPassed : kUsageError;
        }
        return std::nullopt;
    }
    options.undo = app->count("--undo") > 0;
    return options;
}

}  // namespace datacheck::cli
