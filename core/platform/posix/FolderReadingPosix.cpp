// SPDX-License-Identifier: GPL-3.0-or-later
// A folder's names as a walk of it needs them (PosixFileSystem::ReadFolder).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/platform/posix/PosixFileSystem.h"

namespace datacheck {
namespace {

// What stands at `name` in the open folder `folder`, as the walk takes it:
// a link is looked through only to see whether it leads to a folder, which
// is never entered.
FolderEntry::Kind KindAt(int folder, const char* name, unsigned char type) {
    using Kind = FolderEntry::Kind;
    struct stat st {};
    if (type == DT_UNKNOWN) {
        // Some file systems do not tell the type in the listing.
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return Kind::Other;  // gone since it was listed
        }
        type = S_ISREG(st.st_mode)   ? DT_REG
               : S_ISDIR(st.st_mode) ? DT_DIR
               : S_ISLNK(st.st_mode) ? DT_LNK
                                     : DT_FIFO;
    }
    switch (type) {
        case DT_REG:
            return Kind::File;
        case DT_DIR:
            return Kind::Folder;
        case DT_LNK:
            // The run judges a link as the file it leads to, and a dangling
            // one as missing: either way an entry. A link to a folder is not
            // followed, so that no walk loops or leaves the tree.
            if (::fstatat(folder, name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
                return Kind::Other;
            }
            return Kind::File;
        default:
            return Kind::Other;
    }
}

}  // namespace

FolderReading PosixFileSystem::ReadFolder(const std::string& path, bool followLink) {
    FolderReading reading;
    const ReachablePath reachable(path);
    if (reachable.Error() != 0) {
        return reading;  // not known to be a folder: as an entry, the run tells why
    }
    const int fd = ::open(reachable.Path(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int error = errno;
        // No folder there (ELOOP: a link, not followed), or one that cannot
        // be read. A path that cannot be examined at all is not known to be a
        // folder: as an entry, the run tells why.
        if (error == ENOENT || error == ENOTDIR || error == ELOOP) {
            return reading;
        }
        struct stat st {};
        reading.folder = ::stat(reachable.Path(), &st) == 0 && S_ISDIR(st.st_mode);
        if (reading.folder) {
            reading.error = Reason::Posix(error);
        }
        return reading;
    }
    reading.folder = true;
    DIR* const folder = ::fdopendir(fd);
    if (folder == nullptr) {
        reading.error = Reason::Posix(errno);
        ::close(fd);
        return reading;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            if (errno != 0) {
                reading.error = Reason::Posix(errno);
                reading.entries.clear();
            }
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        reading.entries.push_back({name, KindAt(fd, name, entry->d_type)});
    }
    ::closedir(folder);
    return reading;
}

}  // namespace datacheck
