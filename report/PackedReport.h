// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory/PackedNumber.h"
#include "core/rule/VerifyDataFile.h"

namespace datacheck::report {

// What the reports tell of a file's fate, held as a few bytes: a large run or
// merge keeps one of these per reported file instead of a FileReport, whose
// texts and optional fields cost several hundred bytes. The file's identity is
// not kept: no report shows it. `path` is the entry's path; an expected name
// equal to it is not held twice.

// Appends `report` to `records`.
void AppendPackedReport(std::string& records, const FileReport& report, std::string_view path);

// Reads the report that starts at `at` into `report`, reusing its storage;
// returns where what follows it starts.
std::size_t ReadPackedReport(std::string_view records, std::size_t at, std::string_view path,
                             FileReport& report);

// Where what follows the report at `at` starts.
std::size_t SkipPackedReport(std::string_view records, std::size_t at);

// The variable-length numbers the packed records are made of
// (PutPackedNumber, core/memory) and their texts.
using datacheck::PutPackedNumber;
void PutPackedText(std::string& out, std::string_view text);

// Reads what the Put functions wrote; the records are this program's own.
class PackedReader {
public:
    PackedReader(std::string_view records, std::size_t at) : records_(records), at_(at) {}
    std::uint64_t Number();
    std::int64_t Signed();
    std::string_view Text();
    void Text(std::string& text) { text.assign(Text()); }
    char Byte() { return records_[at_++]; }
    std::size_t At() const { return at_; }

private:
    std::string_view records_;
    std::size_t at_;
};

}  // namespace datacheck::report
