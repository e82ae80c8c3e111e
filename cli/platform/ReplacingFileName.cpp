// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/platform/ReplacingFile.h"

namespace datacheck::cli {

// Puts a dot before the file name and the suffix after it, leaving the folder unchanged:
// "out/a.txt" with suffix "12" and separator "/" gives "out/.a.txt.datacheck-12"; without a
// separator, the whole path is the name.
std::string ReplacingFileTemporary(const std::string& path, std::string_view suffix,
                                   std::string_view separators) {
    const std::size_t cut = path.find_last_of(separators);
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string temporary = path.substr(0, nameStart);
    temporary += '.';
    temporary.append(path, nameStart);
    temporary += ".datacheck-";
    temporary += suffix;
    return temporary;
}

}  // namespace datacheck::cli
