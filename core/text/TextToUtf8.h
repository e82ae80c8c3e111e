// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datacheck {

// Text that other programs wrote, such as a list of paths, in the program's
// UTF-8. A byte-order mark names the encoding (UTF-8, UTF-16 little- or
// big-endian) and is dropped. Text without one that is not valid UTF-8 is taken
// to be in the system's legacy code page where the platform has one (the ANSI
// code page on Windows, 936 on Chinese systems, as Notepad and "dir > file"
// write it); elsewhere it stays as it is, since file names there are bytes.
// Nothing when text marked as UTF-16 is not valid UTF-16.
std::optional<std::string> TextToUtf8(std::string text);

// The platform's converters behind it.
std::optional<std::string> ConvertUtf16ToUtf8(std::string_view bytes, bool bigEndian);
// Nothing when the text is valid UTF-8 already or the platform has no legacy
// code page, or when the text is not valid in that code page either.
std::optional<std::string> ConvertLegacyToUtf8(std::string_view bytes);

}  // namespace datacheck
