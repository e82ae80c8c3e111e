// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/rule/HeaderFields.h"

namespace datacheck {

// Marks appended to the expected name of a file that fails: a wrong name, and a
// wrong size followed by the difference in bytes (expected minus actual).
inline constexpr std::string_view kWrongNameMark = "WN_";
inline constexpr std::string_view kWrongSizeMark = "WS_";

enum class Finding {
    Passed,
    UnknownFormat,         // format code neither 9 nor 11: left untouched
    IncompleteHeader,      // a number has no 32-bit value: left untouched
    UnacceptableNameCode,  // NameCode is not valid code page 936 or not a file name: untouched
    SizeOutOfRange,        // expected minus actual size does not fit in 64 bits: untouched
    Marked,                // wrong name and/or size: to be renamed to newName
};

// Everything the rule decides about one file from its header, its path and its
// length. No I/O: the caller reads the header and carries out the rename.
struct Judgement {
    HeaderFields fields;
    std::int64_t actualSize = 0;
    std::optional<std::int64_t> expectedSize;  // format 9 or 11 and a whole header
    std::string expectedName;                  // empty when none could be formed
    bool wrongName = false;
    bool wrongSize = false;
    std::int64_t sizeDifference = 0;  // expected minus actual
    std::string newName;              // expected name and marks; empty unless Marked
    Finding finding = Finding::IncompleteHeader;

    bool passed() const { return finding == Finding::Passed; }
};

Judgement JudgeDataFile(const HeaderFields& fields, std::string_view path, std::int64_t actualSize,
                        char folderSeparator);

}  // namespace datacheck
