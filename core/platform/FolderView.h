// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/platform/FileSystem.h"

namespace datacheck {

// The name of `path` within the folder whose paths begin with `prefix` (the
// folder and its separator); nothing when the rest is no plain name.
std::optional<std::string> NameInFolder(std::string_view path, std::string_view prefix,
                                        char separator);

// The paths of `folder` + separator + plain name, passed on to `outer`; any
// other path refused (NameNotPlain). Only the names are tested: what the folder's path
// names is looked up anew by each call, links followed as `outer` follows
// them. What FileSystem::OpenFolder gives where the platform holds no folder
// open (file systems that stand in for another).
class FolderView final : public FileSystem {
public:
    FolderView(FileSystem& outer, const std::string& folder);

    bool IsRegularFile(const std::string& path) override;
    Existence Examine(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    std::optional<FileIdentity> IdentityAt(const std::string& path) override;
    IdentityLookup LookUpIdentity(const std::string& path) override;
    RenameResult FinishStoppedRename(const std::string& from, const std::string& to) override;
    char FolderSeparator() const override { return outer_.FolderSeparator(); }

private:
    bool Inside(const std::string& path) const;

    FileSystem& outer_;
    std::string prefix_;
};

}  // namespace datacheck
