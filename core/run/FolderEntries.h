// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/platform/FileSystem.h"
#include "core/platform/Reason.h"

namespace datacheck {

// What an entry stands for when folders are taken for the files below them
// (the command line's --recursive, the window's folder command).
struct FolderEntries {
    // The entry itself when it names no folder (a file, nothing, something
    // the run will tell is no regular file); otherwise every file below the
    // folder, at any depth, sorted by the bytes of their paths, so that the
    // order is the same on every run and platform whatever the system lists
    // first. Folders met on the way are entered only when they are folders
    // themselves, never through a link or reparse point.
    std::vector<std::string> paths;
    // A folder below (or the entry itself) that could not be read, and why;
    // both empty when everything was read. A folder that went away or became
    // something else since it was listed is passed over.
    std::string unreadFolder;
    Reason error;
};

// The entries `path` stands for on `fs`, whose folders are joined with
// `separator`.
FolderEntries ExpandFolder(FileSystem& fs, const std::string& path, char separator);

}  // namespace datacheck
