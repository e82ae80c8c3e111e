// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace datacheck {

// Bytes kept until the arena goes, in blocks that never move: a text kept here
// stays where it was put, so a view of it stays valid while more are added,
// and a million short texts cost their bytes instead of a heap block each.
// Nothing is freed on its own. Only one thread may add at a time; any thread
// may read what another added before it handed the view over.
class ByteArena {
public:
    explicit ByteArena(std::size_t blockBytes = kDefaultBlockBytes)
        : blockBytes_(std::max<std::size_t>(blockBytes, 1)) {}

    // Room for `bytes` bytes aligned to `alignment` (a power of two no larger
    // than that of std::max_align_t), never shared with anything else.
    char* Allocate(std::size_t bytes, std::size_t alignment = 1) {
        std::size_t at = (used_ + alignment - 1) & ~(alignment - 1);
        if (blocks_.empty() || at + bytes > capacity_) {
            // A text larger than a block gets a block of its own size, so the
            // blocks' waste stays below one block's worth of each.
            capacity_ = std::max(blockBytes_, bytes);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
            reserved_ += capacity_;
            at = 0;
        }
        used_ = at + bytes;
        return blocks_.back().get() + at;
    }

    std::string_view Keep(std::string_view text) {
        if (text.empty()) {
            return {};
        }
        char* const at = Allocate(text.size());
        std::memcpy(at, text.data(), text.size());
        return {at, text.size()};
    }

    // The bytes of all blocks taken from the system.
    std::size_t ReservedBytes() const { return reserved_; }

private:
    static constexpr std::size_t kDefaultBlockBytes = std::size_t{1} << 20;

    std::size_t blockBytes_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t capacity_ = 0;  // of the last block
    std::size_t used_ = 0;      // of the last block
    std::size_t reserved_ = 0;
};

}  // namespace datacheck
