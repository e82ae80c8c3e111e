// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The header of a data file, written the way the programs that make these files
// lay it out. This is the only writer of headers for the tests, the benchmarks
// and the scripts (through make-data-header). It knows nothing of the
// verifier's own code, so that the tests do not check that code with itself.
#include <cstdint>
#include <stdexcept>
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

// The formats the files come in, by format code: the separator of the name
// and the two constants of the length, a record's and the fixed part's.
struct Format {
    int code;
    char separator;
    std::int64_t recordLength;
    std::int64_t fixedLength;
};
inline constexpr Format kFormats[] = {
    {9, '~', 11760, 3900},
    {11, '-', 7740, 2132},
};

// The format of the code, or nothing for a code no writer uses.
inline const Format* FindFormat(int code) {
    for (const Format& format : kFormats) {
        if (format.code == code) {
            return &format;
        }
    }
    return nullptr;
}

// The format of the code. A code the table lacks throws: a test that asks for
// a format nobody described must stop, not be given another format's sizes.
inline const Format& FormatOf(int code) {
    if (const Format* format = FindFormat(code)) {
        return *format;
    }
    throw std::invalid_argument("no data format with the code " + std::to_string(code));
}

// The length a file of the format must have: RecordCount records and a fixed part.
inline std::int64_t SizeFor(int formatCode, std::int64_t recordCount) {
    const Format& format = FormatOf(formatCode);
    return recordCount * format.recordLength + format.fixedLength;
}

}  // namespace dataheader
