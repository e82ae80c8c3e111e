#include "../../Cp936.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace datacheck {
namespace {

// Opening a converter costs far more than a two-byte conversion, so each thread
// keeps one for its lifetime.
class Cp936Converter {
public:
    Cp936Converter() : cd_(iconv_open("UTF-8", "CP936")) {}
    ~Cp936Converter() {
        if (cd_ != invalid()) {
            iconv_close(cd_);
        }
    }
    Cp936Converter(const Cp936Converter&) = delete;
    Cp936Converter& operator=(const Cp936Converter&) = delete;

    std::optional<std::string> Decode(std::string_view bytes) {
        if (cd_ == invalid()) {
            return std::nullopt;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        std::string in(bytes);
        std::vector<char> out(bytes.size() * 4 + 4);
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return std::nullopt;  // invalid or truncated double-byte character
        }
        return std::string(out.data(), out.size() - outLeft);
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

}  // namespace

std::optional<std::string> ConvertCp936ToUtf8(std::string_view bytes) {
    thread_local Cp936Converter converter;
    return converter.Decode(bytes);
}

}  // namespace datacheck
