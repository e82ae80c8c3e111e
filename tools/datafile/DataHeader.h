#pragma once

// The header of a data file, written the way the programs that make these files
// lay it out. This is the only writer of headers for the tests, the benchmarks
// and the scripts (through make-data-header). It knows nothing of the
// verifier's own code, so that the tests do not check that code with itself.
#include <cstdint>
#include <string>

namespace dataheader {

// The header fields as text, as they stand in the file.
struct HeaderText {
    std::string nameCode = "XY";
    std::string nameNumber = "234";
    std::string extensionNumber = "0";
    std::string recordCount = "100";
    std::string formatCode = "9";
};

// Byte offsets of the fields.
constexpr std::size_t kNameCodeAt = 10;
constexpr std::size_t kNameNumberAt = 42;
constexpr std::size_t kExtensionNumberAt = 82;
constexpr std::size_t kRecordCountAt = 118;
constexpr std::size_t kFormatCodeAt = 123;  // one blank after the record count's four bytes
constexpr std::size_t kHeaderLength = 128;  // the last byte a line feed

// Blanks, each field at its offset, a line feed as the 128th byte. A field
// longer than the room before the next one pushes the rest along, as a writer
// that formats field after field would.
inline std::string HeaderBytes(const HeaderText& h = {}) {
    std::string bytes;
    const auto put = [&bytes](std::size_t at, const std::string& text) {
        if (bytes.size() < at) {
            bytes.resize(at, ' ');
        }
        bytes += text;
    };
    put(kNameCodeAt, h.nameCode);
    put(kNameNumberAt, h.nameNumber);
    put(kExtensionNumberAt, h.extensionNumber);
    put(kRecordCountAt, h.recordCount);
    put(kFormatCodeAt, h.formatCode);
    put(kHeaderLength - 1, "\n");
    return bytes;
}

// The length a file of the format must have: RecordCount records and a fixed part.
inline std::int64_t SizeFor(int formatCode, std::int64_t recordCount) {
    return formatCode == 9 ? recordCount * 11760 + 3900 : recordCount * 7740 + 2132;
}

}  // namespace dataheader
