// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/TextToUtf8.h"

#include "core/text/Ascii.h"

namespace datacheck {
namespace {

// Brings text of unknown encoding to UTF-8 by testing for byte-order marks first, then for plain
// ASCII, and only then trying the legacy converter.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string> TextToUtf8(std::string text) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
    constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
    if (StartsWith(text, kUtf8Mark)) {
        return text.substr(kUtf8Mark.size());
    }
    // Both marks are two bytes long, hence the substr(2) that drops either.
    if (StartsWith(text, kUtf16LittleMark) || StartsWith(text, kUtf16BigMark)) {
        const bool bigEndian = StartsWith(text, kUtf16BigMark);
        return ConvertUtf16ToUtf8(std::string_view(text).substr(2), bigEndian);
    }
    // Plain ASCII, the usual case, is the same in every encoding.
    if (IsAscii(text)) {
        return text;
    }
    // No result covers valid UTF-8 as well as text that can't be converted, so both are returned
    // unchanged below.
    if (auto converted = ConvertLegacyToUtf8(text)) {
        return converted;
    }
    return text;
}

}  // namespace datacheck
