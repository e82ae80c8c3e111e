// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace datacheck {

// The paths of a run in one block of bytes, each up to its first NUL. Held as
// separate strings, 100,000 paths cost several MiB more (a string and a heap
// block each). Not changed once filled, so any thread may read it.
//
// A list that keeps its paths' bytes in place until the run ends lends them
// instead (AppendLent): the block then holds only where each path is, so that
// a run of millions of entries holds its paths once.
class PathBlock {
public:
    void Reserve(std::size_t paths, std::size_t bytes) {
        ends_.reserve(paths);
        bytes_.reserve(bytes);
    }
    void ReserveLent(std::size_t paths) { lent_.reserve(paths); }
    void Append(std::string_view text) {
        bytes_.append(text.substr(0, text.find('\0')));
        ends_.push_back(bytes_.size());
    }
    // `text` stays where it is, unchanged, while the block is read. A block
    // holds either its own bytes or lent ones.
    void AppendLent(std::string_view text) { lent_.push_back(text.substr(0, text.find('\0'))); }
    std::size_t size() const { return lent_.empty() ? ends_.size() : lent_.size(); }
    std::string_view operator[](std::size_t index) const {
        if (!lent_.empty()) {
            return lent_[index];
        }
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(begin, ends_[index] - begin);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
    std::vector<std::string_view> lent_;
};

}  // namespace datacheck
