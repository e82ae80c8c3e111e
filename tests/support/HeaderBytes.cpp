/*
 * Builds a header by appending fields in order, each padded with blanks to its full width, so that
 * the next one starts at its fixed offset.
 */
#include "HeaderBytes.h"

#include <stdexcept>

namespace datacheck::testing {
namespace {

void PlaceAt(std::string& bytes, std::size_t offset, std::string_view text, std::size_t width) {
    // The offset only checks the running length: 10 + 32 = 42, where the next field must begin.
    // Text wider than its field throws instead of shifting later ones.
    if (bytes.size() != offset || text.size() > width) {
        throw std::logic_error("header field does not fit its place");
    }
    bytes += text;
    bytes.append(width - text.size(), ' ');
}

}  // namespace

std::string HeaderBytes(std::string_view nameCode, std::string_view nameNumber,
                        std::string_view extensionNumber, std::string_view recordCount,
                        std::string_view formatCode) {
    std::string bytes = "DATAHEADER";
    PlaceAt(bytes, 10, nameCode, 32);
    PlaceAt(bytes, 42, nameNumber, 40);
    PlaceAt(bytes, 82, extensionNumber, 36);
    PlaceAt(bytes, 118, recordCount, 4);
    bytes += formatCode;
    bytes += '\n';
    return bytes;
}

std::string DataFileBytes(std::string header, std::uint64_t length, char fill) {
    // Padding comes first because the resize below would fill with zero bytes; it then only cuts
    // longer headers.
    if (header.size() < length) {
        header.append(static_cast<std::size_t>(length) - header.size(), fill);
    }
    header.resize(static_cast<std::size_t>(length));
    return header;
}

}  // namespace datacheck::testing
