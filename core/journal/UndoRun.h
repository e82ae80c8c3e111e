// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/journal/JournalRecord.h"
#include "core/platform/FileSystem.h"
#include "core/rename/RenameJournal.h"

namespace datacheck {

// What became of one rename of the run being undone.
struct UndoStep {
    enum class Kind {
        Restored,       // the file bears its old name again
        AlreadyUndone,  // an earlier undo (`undoneBy`) gave the file its old name back
        NotRenamed,     // the run stopped before making this rename
        Changed,        // the new name holds another file now, or none
        TargetExists,   // a file with the old name exists; both stay as they are
        Failed,
    };
    std::string from;  // the new name the run gave
    std::string to;    // the old name
    Kind kind = Kind::Failed;
    Reason error;
    std::string undoneBy;  // AlreadyUndone: the undo's run id
    // The private name (PrivateName) a run killed in the rename's fallback
    // left in the folder, when it was not removed: it names another file
    // (privateNameError empty), or could not be removed (why).
    std::string privateNameKept;
    Reason privateNameError;
};

// Whether the file of `step` bears its old name after the undo.
bool PutBack(const UndoStep& step);

// The id of the last run in `records` whose id begins with `selector` (an id,
// or the beginning of a start time such as "2026-12-15T16:05"); the last run
// of all for an empty selector, also when it renamed nothing.
std::optional<std::string> FindRun(const std::vector<JournalRecord>& records,
                                   const std::string& selector);

// Takes out of `records` every rename whose old or new name is no plain name
// (IsPlainName with `separator`): a run renames a file within its folder, so
// no run wrote such a line, and an undo takes it for one it cannot read.
// Returns how many it took out.
std::size_t DropRenamesLeavingTheFolder(std::vector<JournalRecord>& records, char separator);

// Puts back the names of run `run`, last rename first, never replacing a
// file, and only where the file at the new name is still the one renamed.
// The renames back are written to `journal` too, so an undo can be undone.
// Each step is added to `steps` as it is done, so that what was done stays
// known should the undo end early; `stopRequested`, when given, is asked
// before each step. Stopped before the last step, returns how many of the
// renames not reached have a file that does not bear its old name (those
// put back already, by an earlier undo or never made, are not counted);
// nothing when every step was done.
std::optional<std::uint64_t> UndoRunSteps(FileSystem& fs, const std::vector<JournalRecord>& records,
                                          const std::string& run, RenameJournal* journal,
                                          std::vector<UndoStep>& steps,
                                          const std::function<bool()>& stopRequested = {});

// The same, all steps at once.
std::vector<UndoStep> UndoRun(FileSystem& fs, const std::vector<JournalRecord>& records,
                              const std::string& run, RenameJournal* journal);

}  // namespace datacheck
