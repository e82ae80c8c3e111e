// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

namespace datacheck::test {

// An empty read-only file system (a tmpfs) over `folder` while it lives, in a
// mount namespace of this process's own, so that no other process sees it.
// Needs root, or the right to make namespaces, and one thread; Why() says what
// failed when it could not be made, and tests skip then.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const std::string& folder) : folder_(folder) {
#ifdef __linux__
        if (::unshare(CLONE_NEWNS) != 0) {
            why_ = std::string("unshare: ") + std::strerror(errno);
        } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why_ = std::string("private mounts: ") + std::strerror(errno);
        } else if (::mount("datacheck-read-only", folder.c_str(), "tmpfs", MS_RDONLY, nullptr) !=
                   0) {
            why_ = std::string("mount: ") + std::strerror(errno);
        } else {
            mounted_ = true;
        }
#else
        why_ = "read-only mounts are made on Linux only";
#endif
    }
    ~ReadOnlyMount() {
#ifdef __linux__
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
#endif
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    // Empty when the folder is read-only now.
    const std::string& Why() const {
        return why_;
    }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace datacheck::test
