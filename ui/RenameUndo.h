// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/journal/UndoRun.h"
#include "core/platform/FileSystem.h"

// The window's one way to the undo of the rename journal: which run a plain
// undo takes, and the undo itself, both by the journal's path. Everything
// they decide is the core's.

// A run of the journal that renamed files.
struct UndoableRun {
    std::string run;
    std::string startTime;             // as the journal has it: UTC, "2026-12-15T16:05:39.123Z"
    int renamed = 0;                   // files it renamed
    std::vector<std::string> folders;  // where it renamed them
};

// The run a plain undo takes: the last one that renamed files, is not itself
// an undo, and was not undone yet (which `datacheck-cli --undo` would only
// report as already undone). Nothing when none is left or there is no journal
// yet; nothing with the reason in `error` when the journal cannot be read.
// `allUndone`, when given, tells whether runs renamed files but all were undone.
std::optional<UndoableRun> LastUndoableRun(const std::string& journalPath, datacheck::Reason& error,
                                           bool* allUndone = nullptr);

// Puts back the names of run `run`, never replacing a file; the renames back
// go to the same journal, so that the undo can be undone too. Nothing, with
// the reason in `error`, when the journal cannot be read or written: then
// nothing was renamed.
std::optional<std::vector<datacheck::UndoStep>> UndoJournalRun(const std::string& journalPath,
                                                               const std::string& run,
                                                               datacheck::FileSystem& fs,
                                                               datacheck::Reason& error);
