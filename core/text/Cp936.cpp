// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/Cp936.h"

#include "core/text/Ascii.h"

namespace datacheck {

std::optional<std::string> DecodeCp936(std::string_view bytes) {
    if (IsAscii(bytes)) {
        return std::string(bytes);  // the common case needs no converter
    }
    return ConvertCp936ToUtf8(bytes);
}

std::optional<std::string> DecodeGb18030(std::string_view bytes) {
    if (IsAscii(bytes)) {
        return std::string(bytes);
    }
    return ConvertGb18030ToUtf8(bytes);
}

}  // namespace datacheck
