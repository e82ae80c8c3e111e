// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/platform/FileSystem.h"
#include "core/rename/RenameJournal.h"

namespace datacheck {

struct CheckedRenameResult {
    enum class Kind {
        Renamed,
        Changed,  // the path names another file than the one judged: nothing renamed
        TargetExists,
        Failed,
    };
    Kind kind = Kind::Failed;
    Reason error;
};

// Renames the file `judged` from `from` to `to`, never replacing, and only
// while `from` still names that file: another program may have put a new file
// there since it was read. The journal, when given, hears of the rename before
// it is made. A file that took the old name's place in the moment between the
// test and the rename is moved back, and the answer is Changed. `takenAhead`
// is what FileSystem::LookUpTarget found at `to` earlier, if anything.
CheckedRenameResult CheckedRename(FileSystem& fs, const std::string& from, const std::string& to,
                                  const std::optional<FileIdentity>& judged, RenameJournal* journal,
                                  std::optional<bool> takenAhead = std::nullopt);

}  // namespace datacheck
