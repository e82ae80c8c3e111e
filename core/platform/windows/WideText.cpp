// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/windows/WideText.h"

#include <windows.h>

#include <limits>

namespace datacheck {
namespace {

// Code-page conversions take int lengths.
bool FitsInt(std::size_t size) {
    return size <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

}  // namespace

std::optional<std::wstring> WideFromCodePage(unsigned codePage, std::string_view text) {
    // The API reports a zero length as an error, so empty text is answered here and stays distinct
    // from invalid text.
    if (text.empty()) {
        return std::wstring();
    }
    if (!FitsInt(text.size())) {
        return std::nullopt;
    }
    const int inLength = static_cast<int>(text.size());
    // MB_ERR_INVALID_CHARS: an invalid or truncated character fails the whole text.
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), inLength, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    // Any count other than the measured one is a failure, so a partly filled string is never
    // returned.
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), inLength, wide.data(),
                            length) != length) {
        return std::nullopt;
    }
    return wide;
}

std::optional<std::wstring> WideFromUtf8(std::string_view utf8) {
    return WideFromCodePage(CP_UTF8, utf8);
}

std::optional<std::string> Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) {
        return std::string();
    }
    if (!FitsInt(wide.size())) {
        return std::nullopt;
    }
    const int inLength = static_cast<int>(wide.size());
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail the whole text instead of becoming
    // U+FFFD. The last two arguments must be null for CP_UTF8.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), inLength,
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return std::nullopt;
    }
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), inLength, utf8.data(),
                            length, nullptr, nullptr) != length) {
        return std::nullopt;
    }
    return utf8;
}

}  // namespace datacheck
