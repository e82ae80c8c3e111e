// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/CliFileList.h"
#include "core/run/ShardAssignment.h"

namespace datacheck::cli {

// Takes the whole list entry by entry and keeps in `list` those that fall to
// the shard (all of them without one), each with its position in the whole
// list. Only one shard's entries are held, however long the list.
class ShardedList {
public:
    ShardedList(CliFileList& list, std::optional<ShardSpec> shard, char separator)
        : list_(list), shard_(shard), separator_(separator) {}

    void Add(std::string_view path);

    std::uint64_t WholeSize() const { return wholeSize_; }
    // The whole list's fingerprint; taken with a shard only.
    const ListFingerprint& Whole() const { return whole_; }
    // Why the list cannot be split: it spells folders both relative and in
    // another way, so that shards could not tell two spellings of one folder
    // apart. Empty when it can be.
    std::string RootConflict() const;

private:
    CliFileList& list_;
    std::optional<ShardSpec> shard_;
    char separator_;
    std::uint64_t wholeSize_ = 0;
    ListFingerprint whole_;
    // The first path of each kind of folder root met.
    std::optional<std::string> firstOfRoot_[4];
    // The folder of the last path that had one, up to its last separator,
    // with its root and shard: the entries of a folder mostly come together.
    std::string lastFolder_;
    FolderRoot lastRoot_ = FolderRoot::Relative;
    int lastShard_ = 0;
};

}  // namespace datacheck::cli
