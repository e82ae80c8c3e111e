// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/platform/FileSystem.h"
#include "core/platform/posix/PosixCalls.h"
#include "core/platform/posix/PosixFileSystem.h"

namespace datacheck {

// A folder held open by its descriptor: paths are the folder's path, "/" and
// a plain name, and every call names that entry relative to the descriptor
// without following a link, so a name cannot lead out of the folder, and a
// folder moved or replaced meanwhile is still the one opened. Renames take
// the fallbacks of PosixFileSystem, relative to the folder too.
class PosixFolder final : public FileSystem {
public:
    // Takes `fd`, an O_PATH descriptor of the folder `folder`; `calls` are
    // the calls relative to it.
    PosixFolder(int fd, const std::string& folder, PosixCalls calls);
    ~PosixFolder() override;
    PosixFolder(const PosixFolder&) = delete;
    PosixFolder& operator=(const PosixFolder&) = delete;

    bool IsRegularFile(const std::string& path) override;
    Existence Examine(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    RenameResult RenameNoReplaceNamingAside(const std::string& from, const std::string& to,
                                            std::optional<bool> takenAhead,
                                            const std::string& privateName) override;
    std::optional<FileIdentity> IdentityAt(const std::string& path) override;
    IdentityLookup LookUpIdentity(const std::string& path) override;
    RenameResult FinishStoppedRename(const std::string& from, const std::string& to) override;
    Reason RemoveSecondName(const std::string& name, const std::string& other) override;
    char FolderSeparator() const override { return '/'; }

private:
    int fd_;
    std::string prefix_;
    // The renames of the file system, its calls bound to the folder: given
    // plain names, they act on the folder's entries.
    PosixFileSystem names_;
};

// Opens `folder` as FileSystem::OpenFolder says, following the links of its
// path as the run's renames did: nothing, with the reason in `error` (empty
// when no folder is there), when it is no folder.
std::unique_ptr<FileSystem> OpenPosixFolder(const std::string& folder,
                                            const PosixFileSystem::FolderCalls& calls,
                                            Reason& error);

}  // namespace datacheck
