// SPDX-License-Identifier: GPL-3.0-or-later
#include <iconv.h>

#include <vector>

#include "core/text/Cp936.h"
#include "core/text/TextToUtf8.h"

namespace datacheck {
namespace {

// One iconv converter to UTF-8. Opening one costs far more than a two-byte
// conversion, so the frequent callers keep theirs per thread.
class Utf8Converter {
public:
    explicit Utf8Converter(const char* from) : cd_(iconv_open("UTF-8", from)) {}
    ~Utf8Converter() {
        if (cd_ != invalid()) {
            iconv_close(cd_);
        }
    }
    Utf8Converter(const Utf8Converter&) = delete;
    Utf8Converter& operator=(const Utf8Converter&) = delete;

    std::optional<std::string> Convert(std::string_view bytes) {
        if (cd_ == invalid()) {
            return std::nullopt;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        std::string in(bytes);
        // A 2-byte UTF-16 unit and a 1-byte code-page character both fit in 3
        // bytes of UTF-8; a 4-byte character in 4.
        std::vector<char> out(bytes.size() * 4 + 4);
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return std::nullopt;  // an invalid or truncated character
        }
        return std::string(out.data(), out.size() - outLeft);
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

}  // namespace

std::optional<std::string> ConvertCp936ToUtf8(std::string_view bytes) {
    thread_local Utf8Converter converter("CP936");
    return converter.Convert(bytes);
}

std::optional<std::string> ConvertGb18030ToUtf8(std::string_view bytes) {
    thread_local Utf8Converter converter("GB18030");
    return converter.Convert(bytes);
}

std::optional<std::string> ConvertUtf16ToUtf8(std::string_view bytes, bool bigEndian) {
    return Utf8Converter(bigEndian ? "UTF-16BE" : "UTF-16LE").Convert(bytes);
}

std::optional<std::string> ConvertLegacyToUtf8(std::string_view) {
    return std::nullopt;  // file names are bytes here: take them as they are
}

}  // namespace datacheck
