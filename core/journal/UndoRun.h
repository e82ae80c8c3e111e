#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/journal/JournalRecord.h"
#include "core/journal/RenameJournal.h"
#include "core/platform/FileSystem.h"

namespace datacheck {

// What became of one rename of the run being undone.
struct UndoStep {
    enum class Kind {
        Restored,      // the file bears its old name again
        NotRenamed,    // the run stopped before making this rename
        Changed,       // the new name holds another file now, or none
        TargetExists,  // a file with the old name exists; both stay as they are
        Failed,
    };
    std::string from;  // the new name the run gave
    std::string to;    // the old name
    Kind kind = Kind::Failed;
    std::string error;
};

// The id of the last run in `records` whose id begins with `selector` (an id,
// or the beginning of a start time such as "2026-12-15T16:05"); the last run
// of all for an empty selector, also when it renamed nothing.
std::optional<std::string> FindRun(const std::vector<JournalRecord>& records,
                                   const std::string& selector);

// Puts back the names of run `run`, last rename first, never replacing a
// file, and only where the file at the new name is still the one renamed.
// The renames back are written to `journal` too, so an undo can be undone.
std::vector<UndoStep> UndoRun(FileSystem& fs, const std::vector<JournalRecord>& records,
                              const std::string& run, RenameJournal* journal);

}  // namespace datacheck
