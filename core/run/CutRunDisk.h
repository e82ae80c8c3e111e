// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/journal/JournalRecord.h"
#include "core/platform/FileSystem.h"

namespace datacheck {

// The disk as a run cut short found it at the turns after its last
// checkpoint: the old name of each rename it wrote down after that checkpoint
// is taken until that rename's turn (Reached), since the file bore it then;
// a rename to it before that turn is refused as the cut run's was. Every
// other call goes to the disk. Names are compared as PathKey compares them.
class CutRunDisk final : public FileSystem {
public:
    // `renamesAfter` of a run whose relative paths were taken from
    // `workingFolder`.
    CutRunDisk(FileSystem& disk, const std::vector<JournalRecord>& renamesAfter,
               std::string workingFolder);

    // The key of `path` as a resumed run compares names.
    std::string Key(const std::string& path) const;
    // The key of the name `name` in the folder `folder`, a journal's pair.
    std::string Key(const std::string& folder, const std::string& name) const;
    // The rename `r` (one of `renamesAfter`) has had its turn. The run's
    // thread only.
    void Reached(const JournalRecord& r);

    bool IsRegularFile(const std::string& path) override { return disk_.IsRegularFile(path); }
    Existence Examine(const std::string& path) override { return disk_.Examine(path); }
    OpenResult OpenForReading(const std::string& path) override {
        return disk_.OpenForReading(path);
    }
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    std::optional<FileIdentity> IdentityAt(const std::string& path) override {
        return disk_.IdentityAt(path);
    }
    IdentityLookup LookUpIdentity(const std::string& path) override {
        return disk_.LookUpIdentity(path);
    }
    RenameResult FinishStoppedRename(const std::string& from, const std::string& to) override {
        return disk_.FinishStoppedRename(from, to);
    }
    Reason RemoveSecondName(const std::string& name, const std::string& other) override {
        return disk_.RemoveSecondName(name, other);
    }
    char FolderSeparator() const override { return separator_; }
    FolderReading ReadFolder(const std::string& path, bool followLink) override {
        return disk_.ReadFolder(path, followLink);
    }
    std::unique_ptr<FileSystem> OpenFolder(const std::string& folder, Reason& error) override {
        return disk_.OpenFolder(folder, error);
    }
    std::optional<std::string> NativePath(const std::string& path) override {
        return disk_.NativePath(path);
    }
    // Nothing is looked up ahead for a name taken until a turn: its rename
    // decides at its turn.
    std::optional<bool> LookUpTarget(const std::string& to) override;
    std::optional<std::string> NativeTargetPath(const std::string& to) override;
    RenameResult RenameNoReplaceLookedUp(const std::string& from, const std::string& to,
                                         std::optional<bool> takenAhead) override;
    RenameResult RenameNoReplaceNamingAside(const std::string& from, const std::string& to,
                                            std::optional<bool> takenAhead,
                                            const std::string& privateName) override;
    std::optional<std::string> ExactNameKey(const std::string& path) const override {
        return disk_.ExactNameKey(path);
    }

private:
    // Whether `to` is taken until a turn still to come; refuses it then.
    std::optional<RenameResult> Refused(const std::string& to) const;

    FileSystem& disk_;
    std::string workingFolder_;
    char separator_;
    // Every such old name, for the readers' threads: it never changes.
    std::set<std::string> everTaken_;
    // Those whose turn is still to come, with how many renames freed each.
    std::map<std::string, int> taken_;
};

}  // namespace datacheck
