#include "Cp936.h"

#include <algorithm>

namespace datacheck {

std::optional<std::string> DecodeCp936(std::string_view bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return std::string(bytes);  // the common case needs no converter
    }
    return ConvertCp936ToUtf8(bytes);
}

}  // namespace datacheck
