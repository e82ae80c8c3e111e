// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "core/platform/FileSystem.h"

namespace datacheck {

// A folder held open, so that no other program can move or remove it (nor
// put a link in its place) while it is used: paths are the folder's path,
// "\\" and a plain name, passed on to `outer`; identities are those of the
// entries themselves, a link not followed.
class WindowsFolder final : public FileSystem {
public:
    // Takes `handle`, the open folder `folder`.
    WindowsFolder(void* handle, const std::string& folder, FileSystem& outer);
    ~WindowsFolder() override;
    WindowsFolder(const WindowsFolder&) = delete;
    WindowsFolder& operator=(const WindowsFolder&) = delete;

    bool IsRegularFile(const std::string& path) override;
    Existence Examine(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    std::optional<FileIdentity> IdentityAt(const std::string& path) override;
    IdentityLookup LookUpIdentity(const std::string& path) override;
    RenameResult FinishStoppedRename(const std::string& from, const std::string& to) override;
    char FolderSeparator() const override { return '\\'; }

private:
    bool Inside(const std::string& path) const;

    void* handle_;
    std::string prefix_;
    FileSystem& outer_;
};

// Opens `folder` as FileSystem::OpenFolder says, following the links of its
// path as the run's renames did: nothing, with the reason in `error` (empty
// when no folder is there), when it cannot be opened.
std::unique_ptr<FileSystem> OpenWindowsFolder(FileSystem& outer, const std::string& folder,
                                              Reason& error);

}  // namespace datacheck
