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
#include "core/run/FolderEntries.h"
#include "core/text/PathUpToNul.h"
#include "report/ReasonText.h"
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

// Adds `path` to the list, or with `folders` the files it stands for there.
// False, with the message written to `err`, when a folder cannot be read: as
// for a list that cannot be read, nothing is verified then, since a run that
// left out a folder's files would pass for one that checked them all.
bool AddEntry(const std::string& path, FileSystem* folders, char separator, std::ostream& err,
              ShardedList& list) {
    if (folders == nullptr) {
        list.Add(path);
        return true;
    }
    const FolderEntries entries = ExpandFolder(*folders, path, separator);
    if (!entries.error.empty()) {
        err << "datacheck-cli: cannot read folder " << ShownPath(entries.unreadFolder) << ": "
            << ReasonText(entries.error) << '\n';
        return false;
    }
    for (const std::string& file : entries.paths) {
        list.Add(file);
    }
    return true;
}

}  // namespace

bool ReadEntries(const std::vector<std::string>& paths, const std::vector<std::string>& listFiles,
                 bool nulSeparated, std::istream& in, std::ostream& err, char separator,
                 ShardedList& list, FileSystem* folders) {
    for (std::string path : paths) {
        MakeEntryPath(path, separator);
        if (!AddEntry(path, folders, separator, err, list)) {
            return false;
        }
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
        bool folderRead = true;
        const std::string error = ReadPathList(
            name == "-" ? in : file,
            [&](std::string& path) {
                MakeEntryPath(path, separator);
                folderRead = folderRead && AddEntry(path, folders, separator, err, list);
            },
            nulSeparated);
        if (!folderRead) {
            return false;
        }
        if (!error.empty()) {
            err << "datacheck-cli: list " << ShownPath(name) << ": " << error << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace datacheck::cli
