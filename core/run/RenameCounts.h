// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datacheck {

// 64-bit keys (hashes of file numbers and names), each with the count of
// renames there were when a rename last touched it. A run notes one key per
// rename and looks one up per entry read ahead, on its own thread, so the
// keys live in one flat array (open addressing, linear probing) rather than a
// node each.
class RenameCounts {
public:
    // `count` is above every count noted before.
    void Note(std::uint64_t key, std::uint64_t count);
    // The count noted last for `key`; 0 when it was never noted.
    std::uint64_t Find(std::uint64_t key) const;

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint64_t count = 0;  // 0: a free slot
    };
    std::size_t Home(std::uint64_t key) const;
    void Grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    unsigned shift_ = 64;  // 64 minus the bits of an index
};

}  // namespace datacheck
