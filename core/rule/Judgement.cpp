// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/Judgement.h"

#include <limits>

#include "core/rule/DataFormat.h"
#include "core/rule/ExpectedName.h"
#include "core/text/Cp936.h"

namespace datacheck {
namespace {

// expected - actual, or nothing when that lies beyond 64 bits: a file of
// almost 8 EiB (sparse, on tmpfs) and a negative record count.
std::optional<std::int64_t> Difference(std::int64_t expected, std::int64_t actual) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    if ((actual > 0 && expected < kMin + actual) || (actual < 0 && expected > kMax + actual)) {
        return std::nullopt;
    }
    return expected - actual;
}

}  // namespace

Judgement JudgeDataFile(const HeaderFields& fields, std::string_view path, std::int64_t actualSize,
                        char folderSeparator) {
    Judgement j;
    j.fields = fields;
    j.actualSize = actualSize;

    const auto format = fields.formatCode ? FindDataFormat(*fields.formatCode) : std::nullopt;
    if (fields.formatCode && !format) {
        j.finding = Finding::UnknownFormat;
        return j;
    }
    // No rename is ever made from a header that could not be read whole.
    if (!format || !fields.numbersComplete()) {
        j.finding = Finding::IncompleteHeader;
        return j;
    }
    j.expectedSize = ExpectedSize(*format, *fields.recordCount);

    // The code becomes part of a file name: a crafted header must not be able to
    // move the file into another folder or make a name Windows refuses.
    const auto nameCode = DecodeCp936(fields.nameCode);
    if (!nameCode || !IsAcceptableFileName(*nameCode)) {
        j.finding = Finding::UnacceptableNameCode;
        return j;
    }
    j.expectedName = SiblingPath(
        path, folderSeparator,
        NamePart(*nameCode, format->separator, *fields.nameNumber, *fields.extensionNumber));

    j.wrongName = j.expectedName != path;
    const auto difference = Difference(*j.expectedSize, actualSize);
    if (!difference) {
        j.finding = Finding::SizeOutOfRange;
        return j;
    }
    j.sizeDifference = *difference;
    j.wrongSize = j.sizeDifference != 0;
    if (!j.wrongName && !j.wrongSize) {
        j.finding = Finding::Passed;
        return j;
    }
    j.newName = j.expectedName;
    if (j.wrongName) {
        j.newName += kWrongNameMark;
    }
    if (j.wrongSize) {
        j.newName += kWrongSizeMark;
        j.newName += std::to_string(j.sizeDifference);
    }
    j.finding = Finding::Marked;
    return j;
}

}  // namespace datacheck
