#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace datacheck::test {

// The header fields of a data file as they stand in it, as text.
struct HeaderText {
    std::string nameCode = "XY";
    std::string nameNumber = "234";
    std::string extensionNumber = "0";
    std::string recordCount = "100";
    std::string formatCode = "9";
};

// Overwrites bytes of `bytes` from `offset` on, growing it when needed.
inline void Patch(std::string& bytes, std::size_t offset, std::string_view text) {
    if (bytes.size() < offset + text.size()) {
        bytes.resize(offset + text.size(), ' ');
    }
    bytes.replace(offset, text.size(), text);
}

// A 128-byte header laid out as the writers of these files do: each field at its
// offset, blanks around, the format code one blank after the record count's
// four bytes.
inline std::string HeaderBytes(const HeaderText& h = {}) {
    std::string bytes(128, ' ');
    Patch(bytes, 10, h.nameCode);
    Patch(bytes, 42, h.nameNumber);
    Patch(bytes, 82, h.extensionNumber);
    Patch(bytes, 118, h.recordCount);
    Patch(bytes, 123, h.formatCode);
    bytes[127] = '\n';
    return bytes;
}

inline std::int64_t SizeFor(int formatCode, std::int64_t recordCount) {
    return formatCode == 9 ? recordCount * 11760 + 3900 : recordCount * 7740 + 2132;
}

}  // namespace datacheck::test
