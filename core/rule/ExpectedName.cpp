// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/ExpectedName.h"

namespace datacheck {

std::string NumberPart(std::int32_t nameNumber) {
    const std::string digits = std::to_string(nameNumber);
    // The test is on the value, not on the number of digits, so -1234 takes the zero as well and
    // gives "0-1234".
    return nameNumber >= 1000 ? digits : "0" + digits;
}

std::string ExtensionText(std::int32_t extensionNumber) {
    return extensionNumber != 0 ? std::to_string(extensionNumber) : "05";
}

// Code "XY", separator '~', number 234 and extension 0 give "XY~0234.05". Nothing is checked here;
// JudgeDataFile tests the code before it calls this.
std::string NamePart(std::string_view nameCode, char separator, std::int32_t nameNumber,
                     std::int32_t extensionNumber) {
    std::string name(nameCode);
    name += separator;
    name += NumberPart(nameNumber);
    name += '.';
    name += ExtensionText(extensionNumber);
    return name;
}

std::string_view FolderPart(std::string_view path, char folderSeparator) {
    const auto last = path.rfind(folderSeparator);
    // The result is a view into `path` and must not outlive the text behind it.
    return last == std::string_view::npos ? std::string_view{} : path.substr(0, last);
}

namespace {

// "Z:" of "Z:XY-07.3", a name in the current folder of drive Z (Windows only;
// a path that also holds "/" has folders the rule does not see).
bool IsDriveRelative(std::string_view path, char folderSeparator) {
    // An empty path has no first character to read; the size test below then turns it away before
    // `path[1]` is reached.
    const auto letter = path.empty() ? '\0' : path[0];
    return folderSeparator == '\\' && path.size() >= 2 && path[1] == ':' &&
           ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
           path.find('/') == std::string_view::npos;
}

}  // namespace

std::string SiblingPath(std::string_view path, char folderSeparator, std::string_view namePart) {
    // Asked here because FolderPart gives "" for both "x" and "/x", though the first must become
    // "n" and the second "/n".
    if (path.find(folderSeparator) == std::string_view::npos) {
        // The name stays in the same folder: the current one, or the drive's.
        return IsDriveRelative(path, folderSeparator) ? std::string(path.substr(0, 2)) += namePart
                                                      : std::string(namePart);
    }
    std::string result(FolderPart(path, folderSeparator));
    result += folderSeparator;
    result += namePart;
    return result;
}

bool IsAcceptableFileName(std::string_view name) {
    for (const char ch : name) {
        // Where char is signed, the bytes of UTF-8 text above 0x7F are negative and would fall
        // under the control character test without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20) {
            return false;
        }
        switch (c) {
            case '<':
            case '>':
            case ':':
            case '"':
            case '/':
            case '\\':
            case '|':
            case '?':
            case '*':
                return false;
            default:
                break;
        }
    }
    // An empty name passes too, as the loop meets nothing to refuse.
    return true;
}

}  // namespace datacheck
