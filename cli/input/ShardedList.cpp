// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input/ShardedList.h"

#include "report/ShownPath.h"

namespace datacheck::cli {

using report::ShownPath;

namespace {

// `path` up to and including its last separator; empty without one.
std::string_view FolderPart(std::string_view path, char separator) {
    const auto last = separator == '\\' ? path.find_last_of("\\/") : path.rfind(separator);
    return last == std::string_view::npos ? std::string_view{} : path.substr(0, last + 1);
}

}  // namespace

void ShardedList::Add(std::string_view path) {
    if (!shard_) {
        // Only a shard's report names the whole list by its fingerprint.
        list_.Append(path);
        ++wholeSize_;
        return;
    }
    const std::uint64_t position = wholeSize_++;
    whole_.Add(path);
    // A path's folder key and root are read from the text before its last
    // separator, so a path in the folder of the one before shares them. A
    // path without a separator ("x", "C:x") is worked out on its own.
    const std::string_view folder = FolderPart(path, separator_);
    if (folder.empty() || folder != lastFolder_) {
        lastRoot_ = ShardFolderRoot(path, separator_);
        lastShard_ = ShardOfKey(ShardFolderKey(path, separator_), shard_->count);
        lastFolder_.assign(folder);
    }
    auto& first = firstOfRoot_[static_cast<int>(lastRoot_)];
    if (!first) {
        first.emplace(path);
    }
    if (lastShard_ == shard_->index) {
        list_.Append(path, position);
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
    return {};
}

}  // namespace datacheck::cli
