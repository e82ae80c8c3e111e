// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace datacheck {

// The folders one reader (a ring, or a reader thread) looks its files up in,
// each opened once (O_PATH) for the many files of it in a row, so that a
// file's look-up and open walk one name instead of its whole path. A folder is
// held while a file in flight uses it. Not for several threads at once.
//
// Whatever was found through a folder is handed over only once the folder's
// path has been seen to name that same folder after the finding (Confirm):
// a folder renamed, or replaced by a link, meanwhile must not answer for a
// path that no longer leads to it.
class HeldFolders {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // Up to `most` folders held at once.
    explicit HeldFolders(std::size_t most);
    ~HeldFolders();
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

    // The folder of `path` (everything before its last '/') held for one
    // more file, and where the file's own name starts in the path; kNone
    // where the path is to be taken whole: it has no folder part, or the
    // folder could not be opened (the look-up by the whole path then gives
    // the reason). Throws std::bad_alloc, holding nothing, when the folder's
    // path cannot be kept.
    std::size_t Hold(const std::string& path, std::size_t& nameAt);
    void Release(std::size_t folder);
    // Closes the folder kept open for the next files of it, where no file
    // holds it: a reader about to wait keeps no descriptor open meanwhile.
    void LetGo();

    int Descriptor(std::size_t folder) const { return folders_[folder].fd; }
    // Where the name starts when `path` lies directly in `folder`; 0 when not.
    std::size_t NameIn(std::size_t folder, std::string_view path) const;

    // Starts a new hand-over: what is confirmed from now on was found before.
    void NextHandOver() { ++handOver_; }
    // Whether the folder's path still names the folder, asked of the system
    // at most once per hand-over. A folder no longer named is not used again.
    bool Confirm(std::size_t folder);

private:
    struct Folder {
        std::string path;
        int fd = -1;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::size_t users = 0;
        std::uint64_t confirmedIn = 0;  // the hand-over in which it was last confirmed
    };
    void Close(std::size_t folder);

    std::vector<Folder> folders_;
    std::vector<std::size_t> free_;
    std::size_t current_ = kNone;  // the folder new files of the same folder use
    std::uint64_t handOver_ = 1;
};

}  // namespace datacheck
