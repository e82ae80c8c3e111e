// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/posix/HeldFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace datacheck {
namespace {

// The folder part of `path` and where its name starts; the name is empty
// where there is no folder part or nothing after the last '/'.
std::string_view FolderOf(std::string_view path, std::size_t& nameAt) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == path.size()) {
        nameAt = 0;
        return {};
    }
    // "/data/x.txt" gives the folder "/data" and name start 6; "/x.txt" keeps its slash as the
    // folder "/", with name start 1.
    nameAt = slash + 1;
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Asks about the open descriptor itself when given AT_EMPTY_PATH and an empty path, or about
// whatever a path names now when given AT_FDCWD. On failure the outputs stay untouched.
bool Identify(int fd, const char* path, int flags, std::uint64_t& device, std::uint64_t& inode) {
    struct statx st {};
    if (::statx(fd, path, flags | AT_STATX_SYNC_AS_STAT, STATX_INO, &st) != 0) {
        return false;
    }
    device = makedev(st.stx_dev_major, st.stx_dev_minor);
    inode = st.stx_ino;
    return true;
}

}  // namespace

// One slot more than `most`, because Hold opens a new folder before it closes the idle current
// one.
HeldFolders::HeldFolders(std::size_t most) : folders_(most + 1) {
    free_.reserve(folders_.size());
    for (std::size_t k = folders_.size(); k > 0; --k) {
        free_.push_back(k - 1);
    }
}

HeldFolders::~HeldFolders() {
    for (std::size_t k = 0; k < folders_.size(); ++k) {
        if (folders_[k].fd >= 0) {
            ::close(folders_[k].fd);
        }
    }
}

std::size_t HeldFolders::Hold(const std::string& path, std::size_t& nameAt) {
    const std::string_view folder = FolderOf(path, nameAt);
    if (folder.empty()) {
        return kNone;
    }
    if (current_ != kNone && folders_[current_].path == folder) {
        ++folders_[current_].users;
        return current_;
    }
    if (free_.empty()) {
        return kNone;
    }
    // The slot leaves free_ only once the folder is open and identified, so a throw or an early
    // return below loses no slot.
    const std::size_t k = free_.back();
    Folder& f = folders_[k];
    f.path.assign(folder);  // may throw: nothing is open yet
    f.fd = ::open(f.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (f.fd < 0) {
        return kNone;
    }
    if (!Identify(f.fd, "", AT_EMPTY_PATH, f.device, f.inode)) {
        ::close(f.fd);
        f.fd = -1;
        return kNone;
    }
    free_.pop_back();
    f.users = 1;
    // handOver_ starts at 1, so 0 makes the first Confirm ask the system.
    f.confirmedIn = 0;
    // A former current folder still in use stays open; the Release of its last user closes it, as
    // it is no longer current.
    if (current_ != kNone && folders_[current_].users == 0) {
        Close(current_);
    }
    current_ = k;
    return k;
}

void HeldFolders::Release(std::size_t folder) {
    Folder& f = folders_[folder];
    // The current folder stays open even without users, ready for the next file in it.
    if (--f.users == 0 && folder != current_) {
        Close(folder);
    }
}

void HeldFolders::LetGo() {
    if (current_ != kNone && folders_[current_].users == 0) {
        Close(current_);
    }
    current_ = kNone;
}

std::size_t HeldFolders::NameIn(std::size_t folder, std::string_view path) const {
    std::size_t nameAt = 0;
    // 0 can mean "not in this folder" because a name after a '/' starts at 1 or later.
    return FolderOf(path, nameAt) == folders_[folder].path ? nameAt : 0;
}

// Compares the device and inode that the path leads to now with those taken from the descriptor in
// Hold. A success is remembered for this hand-over only.
bool HeldFolders::Confirm(std::size_t folder) {
    Folder& f = folders_[folder];
    if (f.confirmedIn == handOver_) {
        return true;
    }
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    if (!Identify(AT_FDCWD, f.path.c_str(), 0, device, inode) || device != f.device ||
        inode != f.inode) {
        if (folder == current_) {
            current_ = kNone;  // the next file of this path opens its folder anew
            // With files still using it, the descriptor stays open until the last Release.
            if (f.users == 0) {
                Close(folder);
            }
        }
        return false;
    }
    f.confirmedIn = handOver_;
    return true;
}

void HeldFolders::Close(std::size_t folder) {
    Folder& f = folders_[folder];
    ::close(f.fd);
    f.fd = -1;
    f.path.clear();
    // Does not allocate: the constructor reserved room for every slot.
    free_.push_back(folder);
}

}  // namespace datacheck
