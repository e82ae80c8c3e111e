// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/journal/UndoRun.h"
#include "core/platform/FileSystem.h"

namespace datacheck {

// A run an undo would put back, as the journal has it.
struct UndoCandidate {
    std::string run;                   // its id
    std::string started;               // its start time, "2026-12-15T16:05:39.123Z"
    std::uint64_t renames = 0;         // renames it made (written down and not refused)
    std::string undoes;                // when it is an undo itself: the run it put back
    std::string lastUndo;              // the last undo of it so far, if any
    std::vector<std::string> folders;  // where its renames were, in the order first written
};

// What an undo did.
struct UndoResult {
    enum class Kind {
        Undone,          // the steps say what became of each rename
        CannotRead,      // the journal could not be read (`error`), or is not trusted
        NoRun,           // the journal holds no run, or none that the selector matches
        NothingRenamed,  // runs are written down, but none renamed anything
        CannotWrite,     // the undo's own renames could not be written down (`error`): none made
    };
    Kind kind = Kind::NoRun;
    Reason error;
    UndoCandidate run;
    std::string undoRun;  // the id under which the renames back were written down
    std::vector<UndoStep> steps;
    // Lines after the run's start that hold no record: renames written there
    // may be missing from the steps.
    std::size_t unreadableLines = 0;
    bool stopped = false;          // asked to stop: the steps done so far are all
    std::uint64_t notPutBack = 0;  // stopped: renames not reached whose file lacks its old name
    bool outOfMemory = false;      // memory ran out: the steps done so far are all
};

// Which run a plain undo (`selector` empty) or an undo of `selector` would
// take, reading the journal at `journalPath` (and its rotated file) from the
// end only as far as needed. Nothing when none, with the reason in `error`
// when the journal could not be read. With `skipUndone` a plain undo takes the
// last run that renamed files and that no undo standing put back yet.
std::optional<UndoCandidate> FindUndoCandidate(const std::string& journalPath,
                                               const std::string& selector, Reason& error,
                                               bool skipUndone = false);

// The one way to undo a run: finds it as FindUndoCandidate does, puts back
// its names (UndoRunSteps), and writes the renames back to the journal as a
// run of their own that names the run undone.
UndoResult UndoFromJournal(FileSystem& fs, const std::string& journalPath,
                           const std::string& selector,
                           const std::function<bool()>& stopRequested = {});

}  // namespace datacheck
