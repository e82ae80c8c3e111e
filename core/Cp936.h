#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datacheck {

// Decodes code page 936 (GBK) text to UTF-8; nothing when the bytes are not
// valid code page 936. Implemented per platform.
std::optional<std::string> DecodeCp936(std::string_view bytes);

}  // namespace datacheck
