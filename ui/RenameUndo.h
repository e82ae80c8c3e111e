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
    std::string startTime;  // as the journal has it: UTC, "2026-12-15T16:05:39.123Z"
    int renamed = 0;        // files it renamed
};

// The run a plain undo takes (as `datacheck-cli --undo` does): the last one
// that renamed files and is not itself an undo. Nothing when
// none did or there is no journal yet; nothing with the reason in `error` when
// the journal cannot be read.
std::optional<UndoableRun> LastUndoableRun(const std::string& journalPath,
                                           datacheck::Reason& error);

// Puts back the names of run `run`, never replacing a file; the renames back
// go to the same journal, so that the undo can be undone too. Nothing, with
// the reason in `error`, when the journal cannot be read or written: then
// nothing was renamed.
std::optional<std::vector<datacheck::UndoStep>> UndoJournalRun(const std::string& journalPath,
                                                               const std::string& run,
                                                               datacheck::FileSystem& fs,
                                                               datacheck::Reason& error);
