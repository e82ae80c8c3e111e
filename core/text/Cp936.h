// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datacheck {

// Decodes code page 936 (GBK) text to UTF-8; nothing when the bytes are not
// valid code page 936.
std::optional<std::string> DecodeCp936(std::string_view bytes);

// Decodes GB18030, the superset of code page 936 that Chinese systems name
// files in, to UTF-8; nothing when the bytes are not valid GB18030.
std::optional<std::string> DecodeGb18030(std::string_view bytes);

// The platform's converters, for text that holds bytes above 0x7F (ASCII is
// the same in both encodings and never reaches it). Implemented per platform.
std::optional<std::string> ConvertCp936ToUtf8(std::string_view bytes);
std::optional<std::string> ConvertGb18030ToUtf8(std::string_view bytes);

}  // namespace datacheck
