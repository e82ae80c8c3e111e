// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/run/ReaderCount.h"
#include "core/run/ShardAssignment.h"

namespace datacheck::cli {

// What the command line asks for, as parsed; nothing is checked against the
// file system yet.
struct CliOptions {
    bool dryRun = false;
    bool json = false;
    // -o, --output FILE: the report goes to FILE, not standard output.
    std::string output;
    bool quiet = false;
    // -r, --recursive: an entry that is a folder stands for the files below it.
    bool recursive = false;
    // --failures-only: the text report lists only the entries that did not pass.
    bool failuresOnly = false;
    int jobs = kDefaultReaders;
    // Files of further paths, one per line ("-" is standard input).
    std::vector<std::string> listFiles;
    // --null: a list's paths are each ended by a NUL, not lines.
    bool nulSeparated = false;
    std::vector<std::string> paths;
    // --resume: finish the last run over the same list (and shard) that the
    // journal holds unfinished; with none, run from the start.
    bool resume = false;
    // --journal FILE; empty: the user's journal.
    std::string journalFile;
    // --undo [RUN]: `undo` is set, `undoRun` holds RUN or nothing.
    bool undo = false;
    std::string undoRun;
    // --shard K/N: only the entries whose folder falls to shard K of N.
    std::optional<ShardSpec> shard;
    // --merge REPORT...: the shards' JSON reports, to be written as one.
    std::vector<std::string> mergeReports;
};

// Parses `args` (without the program name). Nothing when the program has
// nothing further to do: --help and --version have written to `out`, a usage
// error to `err`, and `exitStatus` says how the program ends.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err, int& exitStatus);

}  // namespace datacheck::cli
