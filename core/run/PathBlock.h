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
class PathBlock {
public:
    void Reserve(std::size_t paths, std::size_t bytes) {
        ends_.reserve(paths);
        bytes_.reserve(bytes);
    }
    void Append(std::string_view text) {
        bytes_.append(text.substr(0, text.find('\0')));
        ends_.push_back(bytes_.size());
    }
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(begin, ends_[index] - begin);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

}  // namespace datacheck
