#pragma once

#include <string>

namespace datacheck {

// The path an entry's text names: it ends at the first NUL, as it does for the
// file system. Judging the longer text would find a wrong name where there is
// none.
inline std::string PathUpToNul(std::string text) {
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        text.resize(nul);
    }
    return text;
}

}  // namespace datacheck
