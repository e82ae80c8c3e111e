#include <windows.h>

#include <limits>

#include "../../Cp936.h"
#include "WideText.h"

namespace datacheck {

std::optional<std::string> DecodeCp936(std::string_view bytes) {
    bool ascii = true;
    for (const char c : bytes) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii) {
        return std::string(bytes);  // the common case needs no conversion
    }
    constexpr UINT kCodePage936 = 936;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;  // longer than the conversion can take
    }
    const int inLength = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, bytes.data(), inLength, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;  // invalid or truncated double-byte character
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, bytes.data(), inLength, wide.data(),
                            length) != length) {
        return std::nullopt;
    }
    return Utf8FromWide(wide);
}

}  // namespace datacheck
