#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "cli/CliFileList.h"

namespace datacheck::cli {

// Reports are built a piece at a time in a string and handed to the stream in
// large writes: a stream insertion per field costs more than the field.
// Writes `piece` to `out` and empties it once it holds `atLeast` bytes.
inline void FlushReportPiece(std::string& piece, std::ostream& out,
                             std::size_t atLeast = std::size_t{1} << 16) {
    if (piece.size() >= atLeast) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        piece.clear();
    }
}

// The entries of a report, handed one after another to the function given:
// a list's own, or a merge's, which are read back one at a time.
using ReportEntries =
    std::function<void(const std::function<void(const CliFileList::Entry&)>& visit)>;

}  // namespace datacheck::cli
