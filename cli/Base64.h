#pragma once

#include <string>
#include <string_view>

namespace datacheck::cli {

// Standard base64 (RFC 4648, with padding): bytes that no text form keeps exactly.
std::string Base64(std::string_view bytes);

}  // namespace datacheck::cli
