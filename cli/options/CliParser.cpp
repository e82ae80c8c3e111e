// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options/CliParser.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <regex>
#include <string>

namespace datacheck::cli {

namespace {

// The most files read at once that --jobs takes.
constexpr int kMaxJobs = 1024;

// A usage error as the tools it sits beside write theirs: the program's name,
// what is wrong in its words, and where to read more.
std::string UsageErrorText(const CLI::App* /*app*/, const CLI::Error& error) {
    // Errors of kinds other than the two below keep CLI11's own words.
    std::string what = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        // CLI11 words it "The following argument(s) was/were not expected: A B".
        const auto colon = what.find(": ");
        // The 2 skips the colon and the space. The first character alone picks the wording: "--foo
        // x" is told as an unrecognized option, "x --foo" as an unexpected argument. Without a
        // colon the whole text stands.
        const std::string extras = colon == std::string::npos ? what : what.substr(colon + 2);
        what =
            (extras.starts_with('-') ? "unrecognized option: " : "unexpected argument: ") + extras;
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // CLI11: "--list: 1 required FILE missing".
        static const std::regex missing{R"(^(\S+): \d+ required (\S+) missing$)"};
        // "--list: 1 required FILE missing" becomes "--list needs a FILE". Text that does not fit
        // the pattern comes back unchanged.
        what = std::regex_replace(what, missing, "$1 needs a $2");
    }
    return "datacheck-cli: " + what + "\nTry 'datacheck-cli --help' for more information.\n";
}

}  // namespace

// Ties the options to the fields of `options` by reference, so parsing writes straight into it and
// it must outlive the parser. Whether --undo or --merge was given at all is not stored here:
// ParseCliOptions asks the parser for their counts.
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
    app.add_option("-o,--output", options.output,
                   "Write the report to FILE instead of standard output; it takes FILE's place "
                   "only once whole, so a reader never sees half a report")
        ->type_name("FILE");
    app.add_flag("-q,--quiet", options.quiet, "Show no progress on a terminal");
    app.add_flag("-r,--recursive", options.recursive,
                 "A PATH or list entry that is a folder stands for every file below it, in the "
                 "order of their paths' bytes; links to folders are not followed");
    app.add_flag("--failures-only", options.failuresOnly,
                 "List only the entries that did not pass (failed, missing, unchecked) in the "
                 "text report; the summary stays, a JSON report lists every entry");
    app.add_option("-j,--jobs", options.jobs,
                   "Files read at once (default " + std::to_string(kDefaultReaders) + ")")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // An empty result tells CLI11 that the value is accepted; any other text is the
                // error shown.
                int count = 0;
                const auto [end, error] =
                    std::from_chars(text.data(), text.data() + text.size(), count);
                // from_chars stops at the first character that is no digit, so "8x" reads as 8 but
                // ends early and is refused. Empty text and a number too large for int set
                // `error`; 0 and 1025 fail the range.
                const bool counted = error == std::errc{} && end == text.data() + text.size() &&
                                     count >= 1 && count <= kMaxJobs;
                return counted ? std::string{}
                               : "takes a number from 1 to " + std::to_string(kMaxJobs) +
                                     ", not '" + text + "'";
            },
            ""));
    // Repeated lists add up in their order: "--list a --list b c.dat" gives the lists a and b and
    // the data file c.dat.
    app.add_option("--list", options.listFiles,
                   "Read further paths from FILE, one per line, relative to the current "
                   "folder (\"-\" is standard input); give --list once per file")
        ->type_name("FILE")
        // One file per --list: the paths after it are data files, not more lists.
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    app.add_flag("-0,--null", options.nulSeparated,
                 "Read each --list as paths each ended by a NUL, not lines (as find -print0 "
                 "writes them)");
    // TakeMergeReports looks this option up by the name "paths", so the two must change together.
    // With --merge, the arguments that follow its own values land here first and are moved over
    // afterwards.
    app.add_option("paths", options.paths, "Data files to verify")->type_name("PATH");
    // The two literals are joined at compile time, so DATACHECK_VERSION has to be a string
    // literal.
    app.set_version_flag("-V,--version", "datacheck-cli " DATACHECK_VERSION);
    app.add_option("--journal", options.journalFile,
                   "Write every rename to FILE (and undo from it) instead of the user's journal")
        ->type_name("FILE");
    app.add_flag("--resume", options.resume,
                 "Finish the last run over the same list (and shard) that the journal holds "
                 "unfinished, so that its report and names are those of one run; with none, "
                 "run from the start. With --output FILE already holding that list's whole "
                 "report, do nothing and end with its status");
    // The value may be left out. A bare --undo then leaves undoRun empty, just as no --undo does,
    // which is why its count is needed to tell them apart.
    app.add_option("--undo", options.undoRun,
                   "Rename the files of the last run back (or of the last run whose id or start "
                   "time begins with RUN)")
        ->type_name("[RUN]")
        ->expected(0, 1);
    // The text goes through ParseShardSpec twice: CLI11 runs the check below before this callback,
    // so bad text is refused and does not leave `shard` silently empty, which would mean the whole
    // list.
    app.add_option_function<std::string>(
           "--shard", [&options](const std::string& text) { options.shard = ParseShardSpec(text); },
           "Verify only the entries whose folder falls to shard K of N (0 <= K < N); the "
           "whole list is read all the same. --journal may then hold %K")
        ->type_name("K/N")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // For N = 4, the shards 0/4 to 3/4 are taken and 4/4 is refused.
                return ParseShardSpec(text) ? std::string{} : "not K/N with 0 <= K < N";
            },
            ""));
    // A bare --merge passes the parser; TakeMergeReports throws the usage error if no report is
    // found after it either.
    app.add_option("--merge", options.mergeReports,
                   "Write the JSON reports of all shards of one list as the report of one run "
                   "over the whole list")
        ->type_name("REPORT")
        // None required here, so that an option right after --merge is an
        // option: the reports are its values and the arguments after it
        // (TakeMergeReports).
        ->expected(0, -1);
    // The numbers are written out by hand, so a change to an exit status must be made here too.
    app.footer(
        "Exit status: 0 all passed, 1 some failed, 3 none failed but some missing, 2 usage "
        "error (nothing verified), 4 the report could not be written, 5 out of memory (the "
        "report covers what was done), 129, 130 or 143 stopped by SIGHUP, SIGINT or SIGTERM "
        "(the report covers what was done). --undo: 0 every file put back, 1 some could not "
        "be or the journal has lines it cannot read.");
    // ParseCliOptions reaches this through app->exit when parsing fails, so errors thrown by
    // TakeMergeReports are worded here as well.
    app.failure_message(UsageErrorText);
    return parser;
}

}  // namespace datacheck::cli
