// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "core/platform/ReadUntilFull.h"
#include "core/platform/posix/PosixFolder.h"

namespace datacheck {
namespace {}  // namespace

FileIdentity IdentityOf(const struct statx& st) {
    FileIdentity identity;
    identity.device = makedev(st.stx_dev_major, st.stx_dev_minor);  // as stat's st_dev
    identity.file = st.stx_ino;
    identity.size = static_cast<std::int64_t>(st.stx_size);
    if (st.stx_mask & STATX_BTIME) {
        identity.birth =
            static_cast<std::int64_t>(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
    }
    return identity;
}

namespace {

constexpr unsigned kIdentityMask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_BTIME;

class PosixOpenFile final : public OpenFile {
public:
    PosixOpenFile(int fd, const struct statx& st)
        : fd_(fd), size_(static_cast<std::int64_t>(st.stx_size)), identity_(IdentityOf(st)) {}
    ~PosixOpenFile() override { ::close(fd_); }
    PosixOpenFile(const PosixOpenFile&) = delete;
    PosixOpenFile& operator=(const PosixOpenFile&) = delete;

    std::int64_t Size() const override { return size_; }
    std::optional<FileIdentity> Identity() const override { return identity_; }

    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        const auto readSome = [this](std::uint64_t at, char* data,
                                     std::size_t count) -> std::optional<std::size_t> {
            const auto got = ReadAtRetrying(fd_, data, count, at);
            if (!got) {
                error_ = Reason::Posix(errno);
            }
            return got;
        };
        return ReadUntilFull(readSome, offset, buffer, size_);
    }
    Reason ReadError() const override { return error_; }

private:
    int fd_;
    Reason error_;
    std::int64_t size_;
    FileIdentity identity_;
};

RenameResult Failure(int error) {
    if (error == EEXIST || error == ENOTEMPTY) {
        return {RenameResult::Kind::TargetExists, Reason::Posix(EEXIST)};
    }
    return {RenameResult::Kind::Failed, Reason::Posix(error)};
}

bool FlagUnsupported(int error) {
    return error == EINVAL || error == ENOSYS;
}

bool LinkUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EXDEV ||
           error == EMLINK;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// On a file system that ignores letter case, such names are one entry.
bool DifferOnlyInLetterCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
               return lower(x) == lower(y);
           });
}

std::string FolderPrefix(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string RandomHex() {
    std::random_device seed;
    const std::uint64_t value = (static_cast<std::uint64_t>(seed()) << 32) | seed();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

// Walks the folders of a path that is too long for one call, a stretch of
// whole names at a time, and names the file through the folder so reached.
ReachablePath::ReachablePath(const std::string& path) : path_(path) {
    const auto slash = path.rfind('/');
    if (path.size() < PATH_MAX || slash == std::string::npos) {
        return;  // short enough, or a single name: the call itself answers
    }
    std::string::size_type at = 0;
    if (path[0] == '/') {
        folder_ = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        at = 1;
    } else {
        folder_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    while (folder_ >= 0 && at < slash) {
        // The longest stretch of whole names that one call takes.
        std::string::size_type end = slash;
        if (end - at >= PATH_MAX) {
            end = path.rfind('/', at + PATH_MAX - 1);
            if (end == std::string::npos || end <= at) {
                error_ = ENAMETOOLONG;  // one name alone is too long
                return;
            }
        }
        const int next =
            ::openat(folder_, path.substr(at, end - at).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int openError = errno;
        ::close(folder_);
        folder_ = next;
        if (next < 0) {
            error_ = openError;
            return;
        }
        at = end + 1;
    }
    if (folder_ < 0) {
        error_ = errno;
        return;
    }
    path_ = "/proc/self/fd/" + std::to_string(folder_) + path.substr(slash);
}

ReachablePath::~ReachablePath() {
    if (folder_ >= 0) {
        ::close(folder_);
    }
}

bool PosixFileSystem::IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ResourceShort(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

Existence ExistenceOf(int error, unsigned mode) {
    if (error != 0) {
        // ENOTDIR: a file stands where the path needs a folder, so nothing is there.
        if (error == ENOENT || error == ENOTDIR) {
            return {};
        }
        return {false, Reason::Posix(error), ResourceShort(error)};
    }
    if (S_ISREG(mode)) {
        return {true, {}};
    }
    return {false, S_ISDIR(mode) ? ReasonKind::Folder : ReasonKind::NotRegularFile};
}

Existence PosixFileSystem::Examine(const std::string& path) {
    struct stat st {};
    const int error = ::stat(path.c_str(), &st) == 0 ? 0 : errno;
    return ExistenceOf(error, st.st_mode);
}

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
    return OpenForReadingAt(AT_FDCWD, path.c_str());
}

OpenResult OpenForReadingAt(int folder, const char* name) {
    // O_NONBLOCK: a FIFO swapped in after the existence test must not hang us.
    const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return {nullptr, Reason::Posix(error), ResourceShort(error)};
    }
    return OpenedForReading(fd);
}

OpenResult OpenedForReading(int fd) {
    // One call gives the type, the length and which file this is.
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH, kIdentityMask, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {nullptr, Reason::Posix(error), ResourceShort(error)};
    }
    if (!S_ISREG(st.stx_mode)) {
        ::close(fd);
        return {nullptr, ReasonKind::NotRegularFile};
    }
    return {std::make_unique<PosixOpenFile>(fd, st), {}};
}

PosixCalls PosixCalls::System() {
    return {
        [](const char* from, const char* to) {
            return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](const char* from, const char* to) { return ::link(from, to); },
        [](const char* path) { return ::unlink(path); },
        [](const char* path, struct stat* st) { return ::lstat(path, st); },
    };
}

PosixCalls PosixCalls::InFolder(int folder) {
    return {
        [folder](const char* from, const char* to) {
            return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
        },
        [folder](const char* from, const char* to) { return ::renameat(folder, from, folder, to); },
        [folder](const char* from, const char* to) {
            return ::linkat(folder, from, folder, to, 0);
        },
        [folder](const char* path) { return ::unlinkat(folder, path, 0); },
        [folder](const char* path, struct stat* st) {
            return ::fstatat(folder, path, st, AT_SYMLINK_NOFOLLOW);
        },
    };
}

std::optional<FileIdentity> PosixFileSystem::IdentityAt(const std::string& path) {
    return LookUpIdentity(path).identity;
}

IdentityLookup PosixFileSystem::LookUpIdentity(const std::string& path) {
    const ReachablePath reachable(path);
    if (reachable.Error() == ENOENT || reachable.Error() == ENOTDIR) {
        return {};
    }
    if (reachable.Error() != 0) {
        return {std::nullopt, Reason::Posix(reachable.Error())};
    }
    struct statx st {};
    if (::statx(AT_FDCWD, reachable.Path(), 0, kIdentityMask, &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return {};
        }
        return {std::nullopt, Reason::Posix(error)};
    }
    return {IdentityOf(st), {}};
}

RenameResult PosixFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    return RenameAvoiding(from, to, {});
}

RenameResult PosixFileSystem::RenameNoReplaceNamingAside(const std::string& from,
                                                         const std::string& to,
                                                         std::optional<bool> takenAhead,
                                                         const std::string& privateName) {
    static_cast<void>(takenAhead);
    return RenameAvoiding(from, to, privateName);
}

RenameResult PosixFileSystem::RenameAvoiding(const std::string& longFrom, const std::string& longTo,
                                             const std::string& privateName) {
    const ReachablePath reachableFrom(longFrom);
    const ReachablePath reachableTo(longTo);
    if (reachableFrom.Error() != 0 || reachableTo.Error() != 0) {
        return Failure(reachableFrom.Error() != 0 ? reachableFrom.Error() : reachableTo.Error());
    }
    const std::string from = reachableFrom.Path();
    const std::string to = reachableTo.Path();
    if (calls_.renameNoReplace(from.c_str(), to.c_str()) == 0) {
        return {RenameResult::Kind::Renamed, {}};
    }
    int error = errno;
    if (FlagUnsupported(error)) {
        // The file system refuses the flag. A hard link fails atomically on an
        // existing name; the old name is then removed only while it is the file.
        if (calls_.link(from.c_str(), to.c_str()) == 0) {
            return FinishLinkedRename(from, to, privateName);
        }
        error = errno;
        if (LinkUnsupported(error)) {
            // Testing for the target before a plain rename leaves a moment in
            // which a new file there would be replaced.
            return {RenameResult::Kind::Failed, ReasonKind::NoSafeRename};
        }
    }
    // A taken name stays taken, even when it is a second name of the same
    // file: the user may have made it. Only the journal can tell a rename of
    // ours that stopped half way (FinishStoppedRename).
    return Failure(error);
}

RenameResult PosixFileSystem::FinishStoppedRename(const std::string& longFrom,
                                                  const std::string& longTo) {
    const ReachablePath reachableFrom(longFrom);
    const ReachablePath reachableTo(longTo);
    if (reachableFrom.Error() != 0 || reachableTo.Error() != 0) {
        return Failure(reachableFrom.Error() != 0 ? reachableFrom.Error() : reachableTo.Error());
    }
    const std::string from = reachableFrom.Path();
    const std::string to = reachableTo.Path();
    struct stat a {};
    struct stat b {};
    if (from == to || DifferOnlyInLetterCase(from, to) || calls_.lstat(from.c_str(), &a) != 0 ||
        calls_.lstat(to.c_str(), &b) != 0 || !S_ISREG(a.st_mode) || !SameFile(a, b) ||
        a.st_nlink < 2) {
        return Failure(EEXIST);
    }
    return FinishLinkedRename(from, to, {});
}

Reason PosixFileSystem::RemoveSecondName(const std::string& longName,
                                         const std::string& longOther) {
    const ReachablePath reachableName(longName);
    const ReachablePath reachableOther(longOther);
    if (reachableName.Error() != 0 || reachableOther.Error() != 0) {
        return Reason::Posix(reachableName.Error() != 0 ? reachableName.Error()
                                                        : reachableOther.Error());
    }
    const std::string name = reachableName.Path();
    const std::string other = reachableOther.Path();
    struct stat a {};
    struct stat b {};
    if (calls_.lstat(name.c_str(), &a) != 0 || calls_.lstat(other.c_str(), &b) != 0) {
        return Reason::Posix(errno);
    }
    if (name == other || DifferOnlyInLetterCase(name, other) || !S_ISREG(a.st_mode) ||
        !SameFile(a, b) || a.st_nlink < 2) {
        return Reason::Posix(EEXIST);
    }
    Reason error;
    switch (RemoveName(name, b, error, {})) {
        case Removal::Removed:
            return {};
        case Removal::NotThere:
            // Another file took the name meanwhile: it stays.
            return calls_.lstat(name.c_str(), &a) == 0 ? Reason::Posix(EEXIST) : Reason{};
        case Removal::StillThere:
        case Removal::MovedAside:
            break;
    }
    return error;
}

RenameResult PosixFileSystem::FinishLinkedRename(const std::string& from, const std::string& to,
                                                 const std::string& privateName) {
    struct stat linked {};
    if (calls_.lstat(to.c_str(), &linked) != 0) {
        return Failure(errno);
    }
    Reason error;
    switch (RemoveName(from, linked, error, privateName)) {
        case Removal::Removed:
        case Removal::NotThere:
            return {RenameResult::Kind::Renamed, {}};
        case Removal::StillThere: {
            // Leave the file under its old name only, as it was. The new name
            // is the one just made, so removing it outright is the last resort.
            Reason ignored;
            struct stat st {};
            if (RemoveName(to, linked, ignored, privateName) == Removal::StillThere &&
                calls_.lstat(to.c_str(), &st) == 0 && SameFile(st, linked)) {
                calls_.unlink(to.c_str());
            }
            return {RenameResult::Kind::Failed, error};
        }
        case Removal::MovedAside:
            break;
    }
    return {RenameResult::Kind::Failed, error};
}

// Removes `name` while it names `file`, which has another name by now. The
// name is first moved aside to a name of our own, so that a file another
// program put there in the meantime is never the one removed.
PosixFileSystem::Removal PosixFileSystem::RemoveName(const std::string& name,
                                                     const struct stat& file, Reason& error,
                                                     const std::string& privateName) {
    struct stat st {};
    if (calls_.lstat(name.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return Removal::NotThere;
        }
        error = Reason::Posix(errno);
        return Removal::StillThere;
    }
    if (!SameFile(st, file)) {
        return Removal::NotThere;  // another file stands there now: not ours
    }
    // The private name given, while nothing stands there; else one at random.
    std::string aside = privateName.empty() ? std::string() : FolderPrefix(name) + privateName;
    while (aside.empty() || calls_.lstat(aside.c_str(), &st) == 0) {
        aside = FolderPrefix(name) + ".datacheck-" + RandomHex();
    }
    if (calls_.rename(name.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT) {
            return Removal::NotThere;
        }
        error = Reason::Posix(errno);
        return Removal::StillThere;
    }
    if (calls_.lstat(aside.c_str(), &st) == 0 && SameFile(st, file)) {
        if (calls_.unlink(aside.c_str()) == 0) {
            return Removal::Removed;
        }
        error = Reason::Posix(errno);
        calls_.link(aside.c_str(), name.c_str());
        calls_.unlink(aside.c_str());
        return Removal::StillThere;
    }
    // A new file arrived between the test and the move: it gets its name back.
    if (calls_.link(aside.c_str(), name.c_str()) == 0) {
        calls_.unlink(aside.c_str());
        return Removal::NotThere;
    }
    error = Reason::MovedAsideTo(aside);
    return Removal::MovedAside;
}

std::unique_ptr<FileSystem> PosixFileSystem::OpenFolder(const std::string& folder, Reason& error) {
    return OpenPosixFolder(folder, folderCalls_, error);
}

FileSystem& NativeFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace datacheck
