#pragma once

#include <sys/stat.h>

#include <functional>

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
};

}  // namespace datacheck
