// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input/ReadEntries.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>

#include "cli/input/PathList.h"
#include "core/platform/PathFromUtf8.h"
#include "core/text/PathUpToNul.h"
#include "report/ShownPath.h"

namespace datacheck::cli {

using report::ShownPath;

namespace {

// A path as given, up to its first NUL, with the platform's own separators:
// Windows takes "/" as well as "\\", but the rule finds a file's folder at
// the separator the platform names its files with.
void MakeEntryPath(std::string& text, char separator) {
    CutAtNul(text);
    if (separator == '\\') {
        std::replace(text.begin(), text.end(), '/', '\\');
    }
}

}  // namespace

bool ReadEntries(const std::vector<std::string>& paths, const std::vector<std::string>& listFiles,
                 bool nulSeparated, std::istream& in, std::ostream& err, char separator,
                 ShardedList& list) {
    for (std::string path : paths) {
        MakeEntryPath(path, separator);
        list.Add(path);
    }
    for (const auto& name : listFiles) {
        std::ifstream file;
        if (name != "-") {
            file.open(PathFromUtf8(name), std::ios::binary);
            if (!file) {
                const int code = errno;
                err << "datacheck-cli: cannot read list file " << ShownPath(name)
                    << (code != 0 ? std::string(": ") + std::strerror(code) : "") << '\n';
                return false;
            }
        }
        const std::string error = ReadPathList(
            name == "-" ? in : file,
            [&](std::string& path) {
                MakeEntryPath(path, separator);
                list.Add(path);
            },
            nulSeparated);
        if (!error.empty()) {
            err << "datacheck-cli: list " << ShownPath(name) << ": " << error << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace datacheck::cli
