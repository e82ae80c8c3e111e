// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/posix/PosixFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/platform/FolderView.h"

namespace datacheck {
namespace {

// As the file system's own look-ups ask.
constexpr unsigned kIdentityMask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_BTIME;

}  // namespace

// The prefix is what NameInFolder matches paths against: "/data" gives "/data/", and the root,
// passed as "", gives "/".
PosixFolder::PosixFolder(int fd, const std::string& folder, PosixCalls calls)
    : fd_(fd), prefix_(folder + '/'), names_(std::move(calls)) {}

// PosixCalls::InFolder captures the descriptor by number, so calls bound that way work only while
// it is open. It is closed here, with the object that holds them.
PosixFolder::~PosixFolder() {
    ::close(fd_);
}

bool PosixFolder::IsRegularFile(const std::string& path) {
    // False covers a missing entry and a failed look-up as well; Examine tells them apart.
    return Examine(path).regularFile;
}

Existence PosixFolder::Examine(const std::string& path) {
    const auto name = NameInFolder(path, prefix_, '/');
    if (!name) {
        return {false, ReasonKind::NameNotPlain};
    }
    struct stat st {};
    // Without following, a symbolic link is examined as a link and ends up as NotRegularFile, even
    // when it points to a regular file.
    if (::fstatat(fd_, name->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            // A missing entry is an answer, not an error, so it carries no reason.
            return {};
        }
        return {false, Reason::Posix(error)};
    }
    if (S_ISREG(st.st_mode)) {
        return {true, {}};
    }
    return {false, S_ISDIR(st.st_mode) ? ReasonKind::Folder : ReasonKind::NotRegularFile};
}

OpenResult PosixFolder::OpenForReading(const std::string& path) {
    const auto name = NameInFolder(path, prefix_, '/');
    if (!name) {
        return {nullptr, ReasonKind::NameNotPlain};
    }
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_NONBLOCK keeps a FIFO
    // from waiting for a writer. The type is checked only afterwards, on the open descriptor, so
    // it cannot change between test and use.
    const int fd =
        ::openat(fd_, name->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return {nullptr, Reason::Posix(errno)};
    }
    // OpenedForReading owns the descriptor from here and closes it itself when it refuses the
    // file.
    return OpenedForReading(fd);
}

RenameResult PosixFolder::RenameNoReplace(const std::string& from, const std::string& to) {
    const auto fromName = NameInFolder(from, prefix_, '/');
    const auto toName = NameInFolder(to, prefix_, '/');
    // Both names must be entries of this folder before anything is tried, so a refusal here leaves
    // the disk untouched.
    if (!fromName || !toName) {
        return {RenameResult::Kind::Failed, ReasonKind::NameNotPlain};
    }
    // A plain name has no slash, so ReachablePath passes it on unchanged and the bound calls
    // resolve it against the descriptor.
    return names_.RenameNoReplace(*fromName, *toName);
}

RenameResult PosixFolder::RenameNoReplaceNamingAside(const std::string& from, const std::string& to,
                                                     std::optional<bool> takenAhead,
                                                     const std::string& privateName) {
    const auto fromName = NameInFolder(from, prefix_, '/');
    const auto toName = NameInFolder(to, prefix_, '/');
    if (!fromName || !toName) {
        return {RenameResult::Kind::Failed, ReasonKind::NameNotPlain};
    }
    // The name used for moving aside is built from the folder part of the name given. That part is
    // empty for a plain name, so the file moved aside stays in this folder too.
    return names_.RenameNoReplaceNamingAside(*fromName, *toName, takenAhead, privateName);
}

std::optional<FileIdentity> PosixFolder::IdentityAt(const std::string& path) {
    return LookUpIdentity(path).identity;
}

IdentityLookup PosixFolder::LookUpIdentity(const std::string& path) {
    const auto name = NameInFolder(path, prefix_, '/');
    if (!name) {
        return {std::nullopt, ReasonKind::NameNotPlain};
    }
    // A link at the name is itself, not the file it points to.
    struct statx st {};
    if (::statx(fd_, name->c_str(), AT_SYMLINK_NOFOLLOW, kIdentityMask, &st) != 0) {
        const int error = errno;
        // No identity and no reason means that nothing is there; other errors come back with their
        // reason.
        if (error == ENOENT) {
            return {};
        }
        return {std::nullopt, Reason::Posix(error)};
    }
    return {IdentityOf(st), {}};
}

RenameResult PosixFolder::FinishStoppedRename(const std::string& from, const std::string& to) {
    const auto fromName = NameInFolder(from, prefix_, '/');
    const auto toName = NameInFolder(to, prefix_, '/');
    if (!fromName || !toName) {
        return {RenameResult::Kind::Failed, ReasonKind::NameNotPlain};
    }
    // Completes the rename only if both names are the same regular file with at least two links;
    // otherwise it reports the target as existing and changes nothing.
    return names_.FinishStoppedRename(*fromName, *toName);
}

Reason PosixFolder::RemoveSecondName(const std::string& name, const std::string& other) {
    const auto plainName = NameInFolder(name, prefix_, '/');
    const auto otherName = NameInFolder(other, prefix_, '/');
    if (!plainName || !otherName) {
        return ReasonKind::NameNotPlain;
    }
    // Only the first name is removed. The second must already name the same file, so the content
    // stays reachable through it.
    return names_.RemoveSecondName(*plainName, *otherName);
}

std::unique_ptr<FileSystem> OpenPosixFolder(const std::string& folder,
                                            const PosixFileSystem::FolderCalls& calls,
                                            Reason& error) {
    error.clear();
    // "/x" has the folder "" (the root), as SplitFolder gives it.
    const std::string path = folder.empty() ? "/" : folder;
    const ReachablePath reachable(path);
    int fd = -1;
    // A failure on the way to the folder and a failure to open it end in the same variable, so
    // both are sorted out once below.
    int openError = reachable.Error();
    if (openError == 0) {
        // The links of the folder's path are followed, as the run's own
        // renames followed them (~/data -> /mnt/disk); that this path is the
        // run's rests on the journal, which only its user could have written.
        fd = ::open(reachable.Path(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        openError = fd < 0 ? errno : 0;
    }
    if (fd >= 0) {
        // The object owns `fd` from here, independent of the descriptor `reachable` closes on
        // return. It gets `folder`, not `path`: for the root, "/" would make the prefix "//"
        // instead of "/".
        return std::make_unique<PosixFolder>(fd, folder, calls(fd));
    }
    if (openError != ENOENT && openError != ENOTDIR) {
        // ENOTDIR: a file stands where the folder was, so no file of it is there.
        error = Reason::Posix(openError);
    }
    return nullptr;
}

}  // namespace datacheck
