// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace datacheck {

// The system calls a rename is made of. Tests stand in for a file system that
// refuses some of them, or for another program acting between two of them.
// Each answers as the system call does: 0 or -1 with errno set.
struct PosixCalls {
    std::function<int(const char* from, const char* to)> renameNoReplace;  // RENAME_NOREPLACE
    std::function<int(const char* from, const char* to)> rename;           // may replace
    std::function<int(const char* from, const char* to)> link;
    std::function<int(const char* path)> unlink;
    std::function<int(const char* path, struct stat* st)> lstat;

    static PosixCalls System();
    // The same calls on names within the folder open as `folder` (renameat2,
    // renameat, linkat, unlinkat, fstatat), no link followed.
    static PosixCalls InFolder(int folder);
};

// pread of up to `count` bytes at `at`, again when a signal cut it short;
// nothing, with errno set, on an error.
inline std::optional<std::size_t> ReadAtRetrying(int fd, char* data, std::size_t count,
                                                 std::uint64_t at) {
    for (;;) {
        const ssize_t n = ::pread(fd, data, count, static_cast<off_t>(at));
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

}  // namespace datacheck
