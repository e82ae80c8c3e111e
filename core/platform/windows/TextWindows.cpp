// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "core/platform/windows/WideText.h"
#include "core/text/Cp936.h"
#include "core/text/TextToUtf8.h"

namespace datacheck {

std::optional<std::string> ConvertCp936ToUtf8(std::string_view bytes) {
    constexpr unsigned kCodePage936 = 936;
    // Goes through UTF-16; bytes invalid in the code page give nothing rather than replacement
    // characters.
    const auto wide = WideFromCodePage(kCodePage936, bytes);
    return wide ? Utf8FromWide(*wide) : std::nullopt;
}

std::optional<std::string> ConvertGb18030ToUtf8(std::string_view bytes) {
    constexpr unsigned kCodePageGb18030 = 54936;
    const auto wide = WideFromCodePage(kCodePageGb18030, bytes);
    return wide ? Utf8FromWide(*wide) : std::nullopt;
}

// An odd byte count cannot be whole UTF-16 units and is refused. A byte order mark is not removed
// here, but converted like any other character.
std::optional<std::string> ConvertUtf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::wstring wide(bytes.size() / 2, L'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // Unsigned first, so bytes from 0x80 up do not sign-extend into the other half. Bytes 4E
        // 2D give 0x4E2D when bigEndian, 0x2D4E otherwise.
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        wide[i] = static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return Utf8FromWide(wide);  // refuses unpaired surrogates
}

std::optional<std::string> ConvertLegacyToUtf8(std::string_view bytes) {
    if (WideFromUtf8(bytes)) {
        return std::nullopt;  // valid UTF-8 already
    }
    // CP_ACP is the system's ANSI code page, so the same bytes can give different text on another
    // machine.
    const auto wide = WideFromCodePage(CP_ACP, bytes);
    return wide ? Utf8FromWide(*wide) : std::nullopt;
}

}  // namespace datacheck
