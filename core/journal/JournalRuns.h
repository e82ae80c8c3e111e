// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Reason.h"

namespace datacheck {

// A run of the journal as a list of runs shows it, for the user to pick one
// to undo (by its id, as `--undo RUN` takes it).
struct JournalRun {
    std::string run;                   // its id
    std::string started;               // its start time, "2026-12-15T16:05:39.123Z"
    std::uint64_t renames = 0;         // renames it made (written down and not refused)
    std::vector<std::string> folders;  // where its renames were, in the order first written
    std::string undoes;                // when it is an undo itself: the run it put back
    // Every rename it made was put back by undos that stand, as a plain undo
    // that passes over undone runs tells.
    bool undone = false;
};

// The runs of the journal at `journalPath` (its rotated file included) that
// renamed files, the newest first. Empty when there is no journal yet;
// nothing, with the reason in `error`, when it cannot be read.
std::optional<std::vector<JournalRun>> ListJournalRuns(const std::string& journalPath,
                                                       Reason& error);

}  // namespace datacheck
