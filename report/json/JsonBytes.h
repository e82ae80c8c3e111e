// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace datacheck::report {

// The first byte in [p, end) that a JSON string cannot hold as it is: a quote,
// a backslash or a control character; `end` when there is none. Reports are
// mostly paths of plain bytes, so eight bytes are tested at a time. The bytes
// passed over are or-ed into `seen`, whose high bit then tells whether any
// of them was beyond ASCII: mostly none is, and the text needs no check of
// its UTF-8.
inline const char* FindJsonSpecial(const char* p, const char* end, unsigned char& seen) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    // A byte of `v` is zero, or below n (n <= 0x80): the test sets its high bit
    // and none where no byte is. Which byte it was is found one at a time.
    const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const auto hasBelow = [](std::uint64_t v, std::uint64_t n) {
        return (v - kOnes * n) & ~v & kHighs;
    };
    std::uint64_t words = 0;
    while (end - p >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        const std::uint64_t found =
            hasBelow(v, 0x20) | hasZero(v ^ (kOnes * '"')) | hasZero(v ^ (kOnes * '\\'));
        if (found != 0) {
            // The lowest bit set is exact (a borrow runs only upwards): on a
            // little-endian machine it marks the first such byte.
            if constexpr (std::endian::native == std::endian::little) {
                const int before = std::countr_zero(found) / 8;
                if (before > 0) {
                    words |= v & (~std::uint64_t{0} >> (64 - 8 * before));
                }
                seen |= static_cast<unsigned char>((words & kHighs) != 0 ? 0x80 : 0);
                return p + before;
            }
            break;
        }
        words |= v;
        p += 8;
    }
    seen |= static_cast<unsigned char>((words & kHighs) != 0 ? 0x80 : 0);
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '"' || c == '\\') {
            break;
        }
        seen |= c;
    }
    return p;
}

inline const char* FindJsonSpecial(const char* p, const char* end) {
    unsigned char seen = 0;
    return FindJsonSpecial(p, end, seen);
}

}  // namespace datacheck::report
