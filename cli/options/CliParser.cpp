// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options/CliParser.h"

#include <CLI/CLI.hpp>

namespace datacheck::cli {

std::unique_ptr<CLI::App> MakeCliParser(CliOptions& options) {
    auto parser = std::make_unique<CLI::App>(
        "Verifies data files by their headers and renames those whose name or size "
        "is wrong (marks WN_ and WS_<difference>).",
        "datacheck-cli");
    CLI::App& app = *parser;
    app.add_flag("--dry-run", options.dryRun,
                 "Rename nothing; report what a real run would do, the names its renames "
                 "would take and free included");
    app.add_flag("--json", options.json, "Write one JSON object instead of text");
    app.add_flag("--quiet", options.quiet, "Show no progress on a terminal");
    app.add_option("--jobs", options.jobs,
                   "Files read at once (default " + std::to_string(kDefaultReaders) + ")")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    app.add_option("--list", options.listFiles,
                   "Read further paths from FILE, one per line, relative to the current "
                   "folder (\"-\" is standard input); give --list once per file")
        ->type_name("FILE")
        // One file per --list: the paths after it are data files, not more lists.
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    app.add_option("paths", options.paths, "Data files to verify")->type_name("PATH");
    app.set_version_flag("--version", "datacheck-cli " DATACHECK_VERSION);
    app.add_option("--journal", options.journalFile,
                   "Write every rename to FILE (and undo from it) instead of the user's journal")
        ->type_name("FILE");
    app.add_option("--undo", options.undoRun,
                   "Rename the files of the last run back (or of the last run whose id or start "
                   "time begins with RUN)")
        ->type_name("[RUN]")
        ->expected(0, 1);
    app.add_option_function<std::string>(
           "--shard", [&options](const std::string& text) { options.shard = ParseShardSpec(text); },
           "Verify only the entries whose folder falls to shard K of N (0 <= K < N); the "
           "whole list is read all the same. --journal may then hold %K")
        ->type_name("K/N")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return ParseShardSpec(text) ? std::string{} : "not K/N with 0 <= K < N";
            },
            ""));
    app.add_option("--merge", options.mergeReports,
                   "Write the JSON reports of all shards of one list as the report of one run "
                   "over the whole list")
        ->type_name("REPORT")
        ->expected(1, -1);
    app.footer(
        "Exit status: 0 all passed, 1 some failed, 3 none failed but some missing, 2 usage "
        "error (nothing verified), 4 the report could not be written, 5 out of memory (the "
        "report covers what was done), 129, 130 or 143 stopped by SIGHUP, SIGINT or SIGTERM "
        "(the report covers what was done). --undo: 0 every file put back, 1 some could not "
        "be or the journal has lines it cannot read.");
    return parser;
}

}  // namespace datacheck::cli
