// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "cli/app/CliHost.h"
#include "core/journal/JournalWriter.h"
#include "core/journal/LineSink.h"
#include "core/journal/ResumableRun.h"

namespace datacheck::cli {

// The journal file a run or an undo writes to: --journal's FILE, else the
// user's journal when the program keeps one. False, with the message written
// to `err`, when one is needed and the environment names no folder for it.
bool ResolveJournalPath(const std::string& journalOption, const CliHost& host, std::ostream& err,
                        std::optional<std::string>& path);

// A run's journal, opened, its first line written.
struct RunJournal {
    std::unique_ptr<LineSink> file;
    std::unique_ptr<JournalWriter> writer;
};

// Opens the journal at `path` for a new run (one that puts back run `undoes`,
// when given) and writes the run's first line. Nothing, with the message
// written to `err`, when that failed: then nothing may be renamed.
// A run over a list names it (`list`) in its first line, so that --resume
// finds it.
std::optional<RunJournal> OpenRunJournal(const std::string& path, char separator,
                                         const std::string* undoes, std::ostream& err,
                                         const ListOfRun* list = nullptr);

// Opens the journal at `path` to go on with run `cut`, cut short: no first
// line is written, its renames go on numbered after its last.
std::optional<RunJournal> ContinueRunJournal(const std::string& path, char separator,
                                             const ResumableRun& cut, std::ostream& err);

}  // namespace datacheck::cli
