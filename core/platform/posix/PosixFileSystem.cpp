#include "PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../ReadUntilFull.h"

namespace datacheck {
namespace {

class PosixOpenFile final : public OpenFile {
public:
    PosixOpenFile(int fd, const struct stat& st)
        : fd_(fd),
          size_(static_cast<std::int64_t>(st.st_size)),
          identity_{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)} {}
    ~PosixOpenFile() override { ::close(fd_); }
    PosixOpenFile(const PosixOpenFile&) = delete;
    PosixOpenFile& operator=(const PosixOpenFile&) = delete;

    std::int64_t Size() const override { return size_; }
    std::optional<FileIdentity> Identity() const override { return identity_; }

    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        const auto readSome = [this](std::uint64_t at, char* data,
                                     std::size_t count) -> std::optional<std::size_t> {
            for (;;) {
                const ssize_t n = ::pread(fd_, data, count, static_cast<off_t>(at));
                if (n >= 0) {
                    return static_cast<std::size_t>(n);
                }
                if (errno != EINTR) {
                    return std::nullopt;
                }
            }
        };
        return ReadUntilFull(readSome, offset, buffer, size_);
    }

private:
    int fd_;
    std::int64_t size_;
    FileIdentity identity_;
};

RenameResult Failure(int error) {
    if (error == EEXIST || error == ENOTEMPTY) {
        return {RenameResult::Kind::TargetExists, std::strerror(EEXIST)};
    }
    return {RenameResult::Kind::Failed, std::strerror(error)};
}

bool FlagUnsupported(int error) {
    return error == EINVAL || error == ENOSYS;
}

bool LinkUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EXDEV ||
           error == EMLINK;
}

}  // namespace

bool PosixFileSystem::IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Existence PosixFileSystem::Examine(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        // ENOTDIR: a file stands where the path needs a folder, so nothing is there.
        if (error == ENOENT || error == ENOTDIR) {
            return {};
        }
        return {false, std::strerror(error)};
    }
    if (S_ISREG(st.st_mode)) {
        return {true, {}};
    }
    return {false, S_ISDIR(st.st_mode) ? "a folder" : "not a regular file"};
}

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
    // O_NONBLOCK: a FIFO swapped in after the existence test must not hang us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return {nullptr, std::strerror(errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {nullptr, std::strerror(error)};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {nullptr, "not a regular file"};
    }
    return {std::make_unique<PosixOpenFile>(fd, st), {}};
}

RenameResult PosixFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {RenameResult::Kind::Renamed, {}};
    }
    if (!FlagUnsupported(errno)) {
        return Failure(errno);
    }
    // The file system refuses the flag. A hard link fails atomically on an
    // existing name, so link and unlink still never replace anything.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) {
            return {RenameResult::Kind::Renamed, {}};
        }
        const int error = errno;
        ::unlink(to.c_str());  // leave the file under its old name only
        return Failure(error);
    }
    if (!LinkUnsupported(errno)) {
        return Failure(errno);
    }
    // Neither works (some network file systems): test right before renaming.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        return Failure(EEXIST);
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return {RenameResult::Kind::Renamed, {}};
    }
    return Failure(errno);
}

FileSystem& NativeFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace datacheck
