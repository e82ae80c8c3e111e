// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace datacheck::cli {

// A set of hashes that can only grow and that tells, without a lock and mostly
// from one cache line, that a hash was certainly never added: a fixed bit set
// with one bit per hash. Threads may ask while another adds; an answer given
// during an add is that of the set before or after it.
class HashFilter {
public:
    HashFilter() : words_(kBits / 64) {}

    void Add(std::size_t hash) {
        words_[Word(hash)].fetch_or(Bit(hash), std::memory_order_release);
    }
    bool MayHold(std::size_t hash) const {
        return (words_[Word(hash)].load(std::memory_order_acquire) & Bit(hash)) != 0;
    }

private:
    // 128 KiB: a list with 40,000 renamed names finds 1 name in 25 set by chance.
    static constexpr std::size_t kBits = std::size_t{1} << 20;
    static std::size_t Word(std::size_t hash) { return (hash % kBits) / 64; }
    static std::uint64_t Bit(std::size_t hash) { return std::uint64_t{1} << (hash % 64); }

    std::vector<std::atomic<std::uint64_t>> words_;
};

}  // namespace datacheck::cli
