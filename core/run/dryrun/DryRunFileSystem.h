// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "core/platform/FileSystem.h"
#include "core/run/dryrun/HashFilter.h"
#include "core/run/dryrun/RenamedNames.h"

namespace datacheck {

// The file system as a real run would leave it, for a run that must change
// nothing: a rename is remembered instead of made, so that later entries find
// what they would find after the real rename. A path listed twice is missing
// the second time, a name an earlier rename would create holds that file, a
// name it would free is free, and a name it would take is taken.
//
// Paths are compared as written, after dropping "." components and repeated
// separators. A name that reaches a renamed file in another way (a symbolic
// link, "..", a hard link, another letter case on a file system that ignores
// case) is seen as the disk has it now; a rename the platform would refuse for
// another reason than an existing target (a read-only folder) counts as made.
class DryRunFileSystem final : public FileSystem {
public:
    // `entries`: how many entries the run will have, each of which renames at
    // most once, giving one name and freeing another.
    explicit DryRunFileSystem(FileSystem& disk, std::size_t entries = 0)
        : disk_(disk), renamedKeys_(2 * entries), renamed_(entries / 2) {}

    bool IsRegularFile(const std::string& path) override;
    Existence Examine(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    char FolderSeparator() const override { return disk_.FolderSeparator(); }
    std::optional<std::string> NativePath(const std::string& path) override;
    // The disk's answer for a target, which the remembered renames never
    // change: a rename uses it unless a remembered rename took or freed that name.
    std::optional<bool> LookUpTarget(const std::string& to) override;
    std::optional<std::string> NativeTargetPath(const std::string& to) override;
    RenameResult RenameNoReplaceLookedUp(const std::string& from, const std::string& to,
                                         std::optional<bool> takenAhead) override;
    // Paths as compared here: what a path names changes only through a
    // remembered rename from or to its key.
    std::optional<std::string> ExactNameKey(const std::string& path) const override {
        return Key(path);
    }

private:
    // Where the file a path names lies on the disk now; empty when the path
    // names nothing after the remembered renames.
    std::string OnDisk(const std::string& path) const;
    // The path's key: the path itself when it is its own key, else made in
    // `storage`.
    std::string_view KeyOf(const std::string& path, std::string& storage) const;
    std::string Key(const std::string& path) const;
    // Anything at all on the disk under this name: a real rename would not
    // replace a folder or a link either.
    bool NameTakenOnDisk(const std::string& path) const;

    FileSystem& disk_;
    // The hashes of the remembered names' keys: most names were never given
    // or freed by a rename, and their look-up ends at one word.
    HashFilter renamedKeys_;
    RenamedNames renamed_;
    // Taken by renames only: readers look up without it.
    std::mutex renaming_;
};

}  // namespace datacheck
