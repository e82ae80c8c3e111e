// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string_view>

namespace datacheck::report {

// Reports are built in strings and handed to the stream in large writes: a
// stream insertion per field costs more than the field. Writes `text` to
// `out` in one write.
inline void WriteInOne(std::ostream& out, std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace datacheck::report
