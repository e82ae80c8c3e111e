// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace datacheck {

// The path an entry's text names: it ends at the first NUL, as it does for the
// file system. Judging the longer text would find a wrong name where there is
// none.
inline void CutAtNul(std::string& text) {
    text.resize(std::char_traits<char>::length(text.c_str()));
}

inline std::string PathUpToNul(std::string text) {
    CutAtNul(text);
    return text;
}

}  // namespace datacheck
