// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/FileSystem.h"

namespace datacheck {

// Which file the open `handle` is; nothing, with the system's error in
// `error`, when it cannot be told.
std::optional<FileIdentity> IdentityOfHandle(void* handle, Reason& error);

// The file system through the wide-character API: UTF-8 paths are converted to
// UTF-16, so any Unicode character works whatever the ANSI code page is.
class WindowsFileSystem final : public FileSystem {
public:
    bool IsRegularFile(const std::string& path) override;
    Existence Examine(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    std::optional<FileIdentity> IdentityAt(const std::string& path) override;
    IdentityLookup LookUpIdentity(const std::string& path) override;
    char FolderSeparator() const override { return '\\'; }
    // Held open as the run reached it, links in its path followed, without
    // sharing its removal.
    std::unique_ptr<FileSystem> OpenFolder(const std::string& folder, Reason& error) override;
    FolderReading ReadFolder(const std::string& path, bool followLink) override;
};

}  // namespace datacheck
