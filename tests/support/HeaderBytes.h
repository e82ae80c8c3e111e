#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace datacheck::testing {

// The fields as they stand in a data file: NameCode at byte 10, NameNumber at
// 42, ExtensionNumber at 82, RecordCount at 118 (four bytes wide), FormatCode
// at 122, each padded with blanks; then a line feed. 124 bytes and more.
std::string HeaderBytes(std::string_view nameCode, std::string_view nameNumber,
                        std::string_view extensionNumber, std::string_view recordCount,
                        std::string_view formatCode);

// A whole file: the header, then `fill` up to `length` bytes.
std::string DataFileBytes(std::string header, std::uint64_t length, char fill = '.');

}  // namespace datacheck::testing
