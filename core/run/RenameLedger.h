// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/platform/FileSystem.h"
#include "core/run/ReadAheadSlot.h"
#include "core/run/RenameCounts.h"

namespace datacheck {

// The files this run's renames moved and the names they took, each with the
// count of renames there were once it happened: enough to tell whether what a
// reader found at a path ahead of its turn may have changed since. The run's
// thread only.
class RenameLedger {
public:
    explicit RenameLedger(FileSystem& fs) : fs_(fs) {}

    // How many files this run renamed.
    std::uint64_t Count() const { return renames_; }
    // Notes a rename made: the file of `identity` (unknown: nothing) took the
    // name `newName`. Answers the count of renames with it.
    std::uint64_t NoteRename(const std::optional<FileIdentity>& identity,
                             const std::string& newName);
    // Whether a rename after the read ahead may have changed what stands at
    // `path`: the file read ahead moved away, or a file moved to this name.
    bool MayBeChanged(const FileReadAhead& ahead, const std::string& path) const;

private:
    // Whether a rename after the first `since` of this run may have given a
    // file the name `path`.
    bool NameTakenSince(const std::string& path, std::uint64_t since) const;

    FileSystem& fs_;
    std::uint64_t renames_ = 0;
    // File number (of FileIdentity, hashed) -> how many renames there were once
    // one of them moved a file of that number. The volume, size and birth time
    // are left out, and two numbers of one hash share a slot: either way an
    // entry read ahead is only read again at its turn.
    RenameCounts filesMoved_;
    std::uint64_t unknownMoved_ = 0;  // the same, for the last file moved of unknown identity
    // Hash of a name key -> how many renames there were once one of them took
    // that name. Hashes, not the keys: a dry run's overlay holds the keys
    // already, and two names of one hash only cost a second look.
    RenameCounts namesTaken_;
};

}  // namespace datacheck
