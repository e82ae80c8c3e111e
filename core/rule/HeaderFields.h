// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace datacheck {

// The five header fields of a data file as read from it. A number that could
// not be read (input ended, no digit, beyond 32 bits) has no value.
struct HeaderFields {
    std::string nameCode;  // 0 to 2 bytes of code page 936 text
    std::optional<std::int32_t> nameNumber;
    std::optional<std::int32_t> extensionNumber;
    std::optional<std::int32_t> recordCount;
    std::optional<std::int32_t> formatCode;

    bool numbersComplete() const {
        return nameNumber && extensionNumber && recordCount && formatCode;
    }
};

// Byte offsets at which the header fields start.
inline constexpr std::uint64_t kNameCodeOffset = 10;
inline constexpr std::uint64_t kNameNumberOffset = 42;
inline constexpr std::uint64_t kExtensionNumberOffset = 82;
inline constexpr std::uint64_t kRecordCountOffset = 118;
inline constexpr std::uint64_t kFormatCodeOffset = 122;

}  // namespace datacheck
