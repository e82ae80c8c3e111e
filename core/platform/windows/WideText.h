// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datacheck {

// Conversions between the UTF-8 the program keeps its text in and the UTF-16 of
// the Windows wide-character API. Nothing when the input is not valid in its
// encoding, so that a bad path is never silently turned into another one.
std::optional<std::wstring> WideFromUtf8(std::string_view utf8);
// 8-bit text of a Windows code page (CP_UTF8, 936, ...) to UTF-16.
std::optional<std::wstring> WideFromCodePage(unsigned codePage, std::string_view text);
std::optional<std::string> Utf8FromWide(std::wstring_view wide);

}  // namespace datacheck
