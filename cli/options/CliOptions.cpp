// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options/CliOptions.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstddef>
#include <ostream>
#include <string>

#include "cli/app/ExitStatus.h"
#include "cli/app/WriteError.h"
#include "cli/options/CliParser.h"

namespace datacheck::cli {
namespace {

// The reports of --merge: its values, and the arguments that follow it
// anywhere after it, in their order. Those before it stay data files, which
// the merge refuses.
void TakeMergeReports(const CLI::App& app, CliOptions& options) {
    const CLI::Option* merge = app.get_option("--merge");
    const CLI::Option* paths = app.get_option("paths");
    std::size_t before = 0;
    for (const CLI::Option* option : app.parse_order()) {
        if (option == merge) {
            break;
        }
        before += option == paths ? 1 : 0;
    }
    std::erase(options.mergeReports, std::string{});  // --merge given without a value
    options.mergeReports.insert(options.mergeReports.end(),
                                options.paths.begin() + static_cast<std::ptrdiff_t>(before),
                                options.paths.end());
    options.paths.resize(before);
    if (options.mergeReports.empty()) {
        throw CLI::ArgumentMismatch::TypedAtLeast("--merge", 1, "REPORT");
    }
}

}  // namespace

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err, int& exitStatus) {
    CliOptions options;
    const std::unique_ptr<CLI::App> app = MakeCliParser(options);

    errno = 0;
    try {
        // CLI11 takes a vector of arguments last first: it pops them off the back.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app->parse(reversed);
        if (app->count("--merge") > 0) {
            TakeMergeReports(*app, options);
        }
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
