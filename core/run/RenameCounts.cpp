// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/RenameCounts.h"

namespace datacheck {
namespace {

// Enough for the renames of a short run without growing.
constexpr unsigned kFirstBits = 10;

}  // namespace

std::size_t RenameCounts::Home(std::uint64_t key) const {
    // File numbers come in runs: the multiplication spreads them over the
    // table, and its top bits are the index.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
}

void RenameCounts::Note(std::uint64_t key, std::uint64_t count) {
    // At most half full, so that probes stay short.
    if (2 * (used_ + 1) > slots_.size()) {
        Grow();
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = Home(key);; k = (k + 1) & mask) {
        Slot& slot = slots_[k];
        if (slot.count == 0) {
            slot = {key, count};
            ++used_;
            return;
        }
        if (slot.key == key) {
            slot.count = count;
            return;
        }
    }
}

std::uint64_t RenameCounts::Find(std::uint64_t key) const {
    if (slots_.empty()) {
        return 0;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = Home(key);; k = (k + 1) & mask) {
        const Slot& slot = slots_[k];
        if (slot.count == 0) {
            return 0;
        }
        if (slot.key == key) {
            return slot.count;
        }
    }
}

void RenameCounts::Grow() {
    const unsigned bits = slots_.empty() ? kFirstBits : 64 - shift_ + 1;
    std::vector<Slot> old(std::size_t{1} << bits);  // may throw: nothing has changed yet
    old.swap(slots_);
    shift_ = 64 - bits;
    used_ = 0;
    for (const Slot& slot : old) {
        if (slot.count != 0) {
            Note(slot.key, slot.count);
        }
    }
}

}  // namespace datacheck
