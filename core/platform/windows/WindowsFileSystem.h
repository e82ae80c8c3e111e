// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/FileSystem.h"

namespace datacheck {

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
    FolderReading ReadFolder(const std::string& path, bool followLink) override;
};

}  // namespace datacheck
