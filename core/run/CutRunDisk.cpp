// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/CutRunDisk.h"

#include <utility>

#include "core/journal/JournalWriter.h"
#include "core/platform/PathKey.h"
#include "core/platform/RenameRefusal.h"

namespace datacheck {

// Answers renames to a name that is still taken from its own tables, and passes the rest to the
// wrapped disk. The constructor fills both tables; Reached then counts taken_ down turn by turn,
// while everTaken_ stays fixed. The rename calls ask taken_ through Refused, so they belong on the
// thread that calls Reached. The two look-ups ask everTaken_, which other threads may read
// meanwhile.
CutRunDisk::CutRunDisk(FileSystem& disk, const std::vector<JournalRecord>& renamesAfter,
                       std::string workingFolder)
    : disk_(disk), workingFolder_(std::move(workingFolder)), separator_(disk.FolderSeparator()) {
    for (const JournalRecord& r : renamesAfter) {
        if (r.oldName != r.newName) {  // a name that is its own new name is never freed
            const std::string key = Key(r.folder, r.oldName);
            everTaken_.insert(key);
            // Counted rather than marked: a name that is the old name in two records starts at 2
            // and stays taken until both have been reached.
            ++taken_[key];
        }
    }
}

std::string CutRunDisk::Key(const std::string& path) const {
    // Split as the journal splits it, so that a path spelled as a rename's
    // line has it (on Windows also with '/') meets that line's key.
    const auto [folder, name] =
        SplitFolder(AbsoluteInFolder(path, workingFolder_, separator_), separator_);
    return Key(folder, name);
}

std::string CutRunDisk::Key(const std::string& folder, const std::string& name) const {
    return PathKey(folder + separator_ + name, separator_);
}

void CutRunDisk::Reached(const JournalRecord& r) {
    if (r.oldName == r.newName) {
        return;
    }
    // A key that is not in the table is passed over. An entry is erased when it reaches zero, so
    // that its mere presence tells Refused that a turn is still to come.
    if (const auto it = taken_.find(Key(r.folder, r.oldName));
        it != taken_.end() && --it->second == 0) {
        taken_.erase(it);
    }
}

std::optional<RenameResult> CutRunDisk::Refused(const std::string& to) const {
    // The empty test spares building a key once no name is held any more.
    if (taken_.empty() || !taken_.contains(Key(to))) {
        return std::nullopt;
    }
    return RenameResult{RenameResult::Kind::TargetExists, TargetTakenReason()};
}

RenameResult CutRunDisk::RenameNoReplace(const std::string& from, const std::string& to) {
    if (auto refused = Refused(to)) {
        return *refused;
    }
    return disk_.RenameNoReplace(from, to);
}

std::optional<bool> CutRunDisk::LookUpTarget(const std::string& to) {
    // Asks everTaken_ even after the name's turn has passed, so that the answer does not depend on
    // how far the run's thread has got.
    if (!everTaken_.empty() && everTaken_.contains(Key(to))) {
        return std::nullopt;
    }
    return disk_.LookUpTarget(to);
}

std::optional<std::string> CutRunDisk::NativeTargetPath(const std::string& to) {
    if (!everTaken_.empty() && everTaken_.contains(Key(to))) {
        return std::nullopt;
    }
    return disk_.NativeTargetPath(to);
}

RenameResult CutRunDisk::RenameNoReplaceLookedUp(const std::string& from, const std::string& to,
                                                 std::optional<bool> takenAhead) {
    // Decided before takenAhead is passed on, so an earlier look-up cannot override the refusal.
    if (auto refused = Refused(to)) {
        return *refused;
    }
    return disk_.RenameNoReplaceLookedUp(from, to, takenAhead);
}

RenameResult CutRunDisk::RenameNoReplaceNamingAside(const std::string& from, const std::string& to,
                                                    std::optional<bool> takenAhead,
                                                    const std::string& privateName) {
    if (auto refused = Refused(to)) {
        return *refused;
    }
    return disk_.RenameNoReplaceNamingAside(from, to, takenAhead, privateName);
}

}  // namespace datacheck
