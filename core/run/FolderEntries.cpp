// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/FolderEntries.h"

#include <algorithm>

namespace datacheck {
namespace {

// `folder` and `name` joined: one separator between them, none added after
// a root that ends in one ("/", "C:\") or a drive's current folder ("C:").
std::string Joined(const std::string& folder, const std::string& name, char separator) {
    std::string path = folder;
    const bool drive = separator == '\\' && path.size() == 2 && path[1] == ':';
    if (!path.empty() && path.back() != separator && !drive) {
        path += separator;
    }
    path += name;
    return path;
}

}  // namespace

FolderEntries ExpandFolder(FileSystem& fs, const std::string& path, char separator) {
    FolderEntries result;
    // The path the user named is read as a folder through a link too.
    FolderReading reading = fs.ReadFolder(path, true);
    if (!reading.folder) {
        result.paths.push_back(path);
        return result;
    }
    // Folders still to read: a stack rather than recursion, so that no depth
    // of folders can exhaust the stack, and one listing held at a time.
    std::vector<std::string> pending;
    std::string folder = path;
    for (;;) {
        if (!reading.error.empty()) {
            result.paths.clear();
            result.unreadFolder = folder;
            result.error = reading.error;
            return result;
        }
        for (FolderEntry& entry : reading.entries) {
            if (entry.kind == FolderEntry::Kind::File) {
                result.paths.push_back(Joined(folder, entry.name, separator));
            } else if (entry.kind == FolderEntry::Kind::Folder) {
                pending.push_back(Joined(folder, entry.name, separator));
            }
        }
        do {
            if (pending.empty()) {
                // std::string compares as unsigned bytes, as the order promises.
                std::sort(result.paths.begin(), result.paths.end());
                return result;
            }
            folder = std::move(pending.back());
            pending.pop_back();
            reading = fs.ReadFolder(folder, false);
        } while (!reading.folder);
    }
}

}  // namespace datacheck
