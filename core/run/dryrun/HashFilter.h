// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace datacheck {

// A set of hashes that can only grow and that tells, without a lock and from
// one word, that a hash was certainly never added: a Bloom filter whose bits
// for a hash all lie in one 64-bit word. Sized for the hashes it will be given;
// more still work, with more answers of "maybe". Threads may ask while another
// adds; an answer given during an add is that of the set before or after it.
class HashFilter {
public:
    // 8 to 16 bits per expected hash. With 4 bits set per hash, at most 3.3 %
    // of the hashes never added are taken as maybe when as many as expected
    // were added, 0.05 % when a fifth were (with 1 bit: 12 % and 2.5 %).
    explicit HashFilter(std::size_t expected = 0)
        : words_(std::bit_ceil(std::max(expected / 8, kLeastWords))),
          wordMask_(words_.size() - 1) {}

    void Add(std::size_t hash) {
        const std::uint64_t mixed = Mixed(hash);
        words_[mixed & wordMask_].fetch_or(Bits(mixed), std::memory_order_release);
    }
    bool MayHold(std::size_t hash) const {
        const std::uint64_t mixed = Mixed(hash);
        const std::uint64_t bits = Bits(mixed);
        return (words_[mixed & wordMask_].load(std::memory_order_acquire) & bits) == bits;
    }
    std::size_t Bytes() const { return words_.size() * sizeof(std::uint64_t); }

private:
    static constexpr std::size_t kLeastWords = 1024;  // 8 KiB
    static constexpr int kBitsPerHash = 4;

    // Spreads every bit of the hash over all of them (the finaliser of
    // SplitMix64), so that the word and the bits within it are independent
    // even where the standard library's string hash is weak.
    static std::uint64_t Mixed(std::size_t hash) {
        auto z = static_cast<std::uint64_t>(hash) + 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // The bits within its word, from the mixed hash's top 24 bits: the word
    // is chosen from its lowest bits, fewer than 40 of them.
    static std::uint64_t Bits(std::uint64_t mixed) {
        std::uint64_t bits = 0;
        for (int k = 0; k < kBitsPerHash; ++k) {
            bits |= std::uint64_t{1} << ((mixed >> (40 + 6 * k)) & 63);
        }
        return bits;
    }

    std::vector<std::atomic<std::uint64_t>> words_;
    std::size_t wordMask_;
};

}  // namespace datacheck
