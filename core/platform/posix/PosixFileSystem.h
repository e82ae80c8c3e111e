// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include "core/platform/FileSystem.h"
#include "core/platform/posix/PosixCalls.h"

namespace datacheck {

// Which file statx describes (asked for at least STATX_INO, STATX_SIZE and
// STATX_BTIME): every reader of the platform takes a file's identity so.
FileIdentity IdentityOf(const struct statx& st);

// A path the system's calls take, also when it is longer than they allow
// (PATH_MAX): its folder is then opened step by step (openat) and the path
// goes through the open folder. Error() is the system's error number when a
// folder on the way could not be reached.
class ReachablePath {
public:
    explicit ReachablePath(const std::string& path);
    ~ReachablePath();
    ReachablePath(const ReachablePath&) = delete;
    ReachablePath& operator=(const ReachablePath&) = delete;

    const char* Path() const { return path_.c_str(); }
    int Error() const { return error_; }

private:
    std::string path_;
    int folder_ = -1;
    int error_ = 0;
};

// The file open as `fd` (the caller's no longer) for reading, if it is a
// regular file; else closed, and why not.
OpenResult OpenedForReading(int fd);

// Opens `name` in the folder open as `folder` (AT_FDCWD: a path) for reading,
// as PosixFileSystem::OpenForReading does.
OpenResult OpenForReadingAt(int folder, const char* name);

// What the existence test makes of a stat's answer: `error` its errno (0
// when it succeeded), `mode` the type it found.
Existence ExistenceOf(int error, unsigned mode);

// The system's own shortage (descriptors, memory): another moment, or fewer
// files open, may do.
bool ResourceShort(int error);

class PosixFileSystem final : public FileSystem {
public:
    // The calls a folder opened by OpenFolder renames with, given its descriptor.
    using FolderCalls = std::function<PosixCalls(int folder)>;

    PosixFileSystem() : calls_(PosixCalls::System()), folderCalls_(PosixCalls::InFolder) {}
    explicit PosixFileSystem(PosixCalls calls, FolderCalls folderCalls = PosixCalls::InFolder)
        : calls_(std::move(calls)), folderCalls_(std::move(folderCalls)) {}

    bool IsRegularFile(const std::string& path) override;
    Existence Examine(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    // With RENAME_NOREPLACE where the file system takes it; else by a hard link
    // and removing the old name, which never replaces either; else not at all.
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    RenameResult RenameNoReplaceNamingAside(const std::string& from, const std::string& to,
                                            std::optional<bool> takenAhead,
                                            const std::string& privateName) override;
    std::optional<FileIdentity> IdentityAt(const std::string& path) override;
    IdentityLookup LookUpIdentity(const std::string& path) override;
    RenameResult FinishStoppedRename(const std::string& from, const std::string& to) override;
    Reason RemoveSecondName(const std::string& name, const std::string& other) override;
    char FolderSeparator() const override { return '/'; }
    // O_PATH | O_DIRECTORY, and every call relative to it.
    std::unique_ptr<FileSystem> OpenFolder(const std::string& folder, Reason& error) override;
    FolderReading ReadFolder(const std::string& path, bool followLink) override;
    std::optional<std::string> NativePath(const std::string& path) override { return path; }

private:
    enum class Removal {
        Removed,
        NotThere,    // the name names another file by now, or none
        StillThere,  // could not be removed
        MovedAside,  // another file that arrived there could not get the name back
    };
    // `privateName`: the name to move a name aside to, empty for a random one.
    RenameResult RenameAvoiding(const std::string& from, const std::string& to,
                                const std::string& privateName);
    RenameResult FinishLinkedRename(const std::string& from, const std::string& to,
                                    const std::string& privateName);
    Removal RemoveName(const std::string& name, const struct stat& file, Reason& error,
                       const std::string& privateName);

    PosixCalls calls_;
    FolderCalls folderCalls_;
};

}  // namespace datacheck
