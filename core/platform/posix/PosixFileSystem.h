#pragma once

#include "core/platform/FileSystem.h"
#include "core/platform/posix/PosixCalls.h"

namespace datacheck {

class PosixFileSystem final : public FileSystem {
public:
    PosixFileSystem() : calls_(PosixCalls::System()) {}
    explicit PosixFileSystem(PosixCalls calls) : calls_(std::move(calls)) {}

    bool IsRegularFile(const std::string& path) override;
    Existence Examine(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    // With RENAME_NOREPLACE where the file system takes it; else by a hard link
    // and removing the old name, which never replaces either; else not at all.
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    std::optional<FileIdentity> IdentityAt(const std::string& path) override;
    char FolderSeparator() const override { return '/'; }
    std::optional<std::string> NativePath(const std::string& path) override { return path; }

private:
    enum class Removal {
        Removed,
        NotThere,    // the name names another file by now, or none
        StillThere,  // could not be removed
        MovedAside,  // another file that arrived there could not get the name back
    };
    RenameResult FinishLinkedRename(const std::string& from, const std::string& to);
    Removal RemoveName(const std::string& name, const struct stat& file, std::string& error);

    PosixCalls calls_;
};

}  // namespace datacheck
