/*
 * Sorts incoming paths into the list to be worked on. Each path is added to the whole list,
 * whichever shard it belongs to, while list_ takes all of them without sharding and only this
 * shard's share with it. RootConflict tells afterwards whether the paths seen can be sharded
 * together.
 */
#include "cli/ShardedList.h"

#include "cli/ShownPath.h"

namespace datacheck::cli {

void ShardedList::Add(std::string path) {
    const std::uint64_t position = whole_.Size();
    whole_.Add(path);
    if (!shard_) {
        list_.Append(std::move(path), position);
        return;
    }
    // Noted before the shard test, so that each shard finds the same conflict in the same list.
    auto& first = firstOfRoot_[static_cast<int>(ShardFolderRoot(path, separator_))];
    if (!first) {
        first = path;
    }
    if (ShardOf(path, separator_, shard_->count) == shard_->index) {
        list_.Append(std::move(path), position);
    }
}

std::string ShardedList::RootConflict() const {
    const auto& relative = firstOfRoot_[static_cast<int>(FolderRoot::Relative)];
    const std::optional<std::string>* kinds[] = {
        &relative,
        &firstOfRoot_[static_cast<int>(FolderRoot::DriveRelative)],
        &firstOfRoot_[static_cast<int>(FolderRoot::CurrentDrive)],
        &firstOfRoot_[static_cast<int>(FolderRoot::Absolute)],
    };
    // Any two kinds, one of them not absolute (the last kind).
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            if (*kinds[a] && *kinds[b]) {
                return "the list names folders in more than one way (" + ShownPath(**kinds[a]) +
                       ", " + ShownPath(**kinds[b]) +
                       "), so shards could not tell one folder's names apart: give every path "
                       "from the same root";
            }
        }
    }
    // Without a shard, Add notes no roots and the answer is empty.
    return {};
}

}  // namespace datacheck::cli
