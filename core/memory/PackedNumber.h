// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace datacheck {

// A number in as few bytes as it needs: seven bits a byte, low bits first, the
// high bit set on every byte but the last. For records this program writes
// and reads itself.
inline void PutPackedNumber(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Reads the number at `at` and moves `at` past it.
inline std::uint64_t ReadPackedNumber(const char* bytes, std::size_t& at) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) {
            return value;
        }
    }
}

}  // namespace datacheck
