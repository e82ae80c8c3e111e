// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/journal/JournalLock.h"

namespace datacheck {
namespace {

class FileRangeLock final : public JournalLock {
public:
    explicit FileRangeLock(int fd) : fd_(fd) {}
    ~FileRangeLock() override { ::close(fd_); }  // closing lets the byte go
    FileRangeLock(const FileRangeLock&) = delete;
    FileRangeLock& operator=(const FileRangeLock&) = delete;

private:
    int fd_;
};

// Keys far beyond any data, so that locks of different keys never overlap.
constexpr std::uint64_t kKeyRange = std::uint64_t{1} << 40;

}  // namespace

JournalLockAttempt TryJournalLock(const std::string& journalPath, std::uint64_t key) {
    JournalLockAttempt attempt;
    const std::string path = JournalLockPath(journalPath);
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        attempt.error = Reason::Posix(errno);
        return attempt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        attempt.error = Reason::Posix(EINVAL);
        ::close(fd);
        return attempt;
    }
    // A lock of the open file, not of the process (F_OFD_*): another
    // descriptor of the same file closed elsewhere in the program does not
    // let it go.
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(key % kKeyRange);
    range.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EAGAIN || code == EACCES) {
            attempt.state = JournalLockAttempt::State::Busy;
        } else {
            attempt.error = Reason::Posix(code);
        }
        return attempt;
    }
    attempt.state = JournalLockAttempt::State::Held;
    attempt.lock = std::make_unique<FileRangeLock>(fd);
    return attempt;
}

}  // namespace datacheck
