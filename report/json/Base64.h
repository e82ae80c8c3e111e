// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datacheck::report {

// Standard base64 (RFC 4648, with padding): bytes that no text form keeps exactly.
std::string Base64(std::string_view bytes);
// The bytes of a base64 text; nothing when it is not one.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace datacheck::report
