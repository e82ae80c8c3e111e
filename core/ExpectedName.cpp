/*
 * Builds the file name a data file should carry from a name code and two numbers, swaps that name
 * into an existing path, and tests names for characters that are not accepted. NamePart joins the
 * pieces, and SiblingPath puts the result in the folder that FolderPart cuts out of the path.
 */
#include "ExpectedName.h"

namespace datacheck {

std::string NumberPart(std::int32_t nameNumber) {
    const std::string digits = std::to_string(nameNumber);
    // One zero goes in front below 1000, with no padding to a fixed width: 37 gives "037", 999
    // gives "0999".
    return nameNumber >= 1000 ? digits : "0" + digits;
}

std::string ExtensionText(std::int32_t extensionNumber) {
    return extensionNumber != 0 ? std::to_string(extensionNumber) : "05";
}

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
    return last == std::string_view::npos ? std::string_view{} : path.substr(0, last);
}

std::string SiblingPath(std::string_view path, char folderSeparator, std::string_view namePart) {
    // Tested apart from an empty folder: "/a" has one too, yet must keep its leading separator.
    if (path.find(folderSeparator) == std::string_view::npos) {
        return std::string(namePart);
    }
    std::string result(FolderPart(path, folderSeparator));
    result += folderSeparator;
    result += namePart;
    return result;
}

bool IsAcceptableFileName(std::string_view name) {
    for (const char ch : name) {
        // Without the cast, bytes of UTF-8 text could be negative and fail the control character
        // test.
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
    return true;
}

}  // namespace datacheck
