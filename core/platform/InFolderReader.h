// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/FileSystem.h"

namespace datacheck {

// What the existence test and, for a regular file, the open found at a path.
struct ExaminedFile {
    static constexpr std::size_t kNoFolder = std::numeric_limits<std::size_t>::max();

    Existence existence;
    OpenResult open;  // tried only where the existence test found a regular file
    // The folder it was found in, held until released; kNoFolder where it
    // was found by its whole path.
    std::size_t folder = kNoFolder;
};

// The checks of FileSystem::Examine and FileSystem::OpenForReading, in that
// order, for one reader thread, on the platform's own paths (NativePath): each
// file looked up in its folder, opened once for the files of it in a row, so
// that a look-up walks one name instead of the whole path.
//
// What was found in a folder answers for its path only where Confirm, asked
// after the finding, says the folder's path still names that folder: a folder
// renamed, or replaced by a link, meanwhile leads the path elsewhere.
class InFolderReader {
public:
    virtual ~InFolderReader() = default;

    // Throws std::bad_alloc, holding nothing, when the path cannot be kept.
    virtual ExaminedFile Examine(const std::string& path) = 0;
    // Whether anything at all stands at `path` (links not followed), looked up
    // in `folder` where the path lies in it; nothing when the test failed for
    // another cause than that nothing is there.
    virtual std::optional<bool> Taken(const std::string& path, std::size_t folder) = 0;

    // Starts a new hand-over: what is confirmed from now on was found before.
    virtual void NextHandOver() = 0;
    // Whether the folder's path still names the folder it was found in.
    virtual bool Confirm(std::size_t folder) = 0;
    virtual void Release(std::size_t folder) = 0;
    // Closes what is kept open for the next files, where nothing is held: a
    // reader about to wait keeps no descriptor meanwhile, which the run's own
    // thread may need.
    virtual void LetGo() = 0;
};

// A reader holding up to `folders` folders at once; nothing where the
// platform looks files up by their whole paths only.
std::unique_ptr<InFolderReader> MakeInFolderReader(std::size_t folders);

}  // namespace datacheck
