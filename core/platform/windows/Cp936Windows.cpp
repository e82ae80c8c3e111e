/*
 * Turns code page 936 bytes into UTF-8 by way of UTF-16; a failed first step gives nullopt.
 */
#include "../../Cp936.h"
#include "WideText.h"

namespace datacheck {

std::optional<std::string> ConvertCp936ToUtf8(std::string_view bytes) {
    constexpr unsigned kCodePage936 = 936;
    const auto wide = WideFromCodePage(kCodePage936, bytes);
    return wide ? Utf8FromWide(*wide) : std::nullopt;
}

}  // namespace datacheck
