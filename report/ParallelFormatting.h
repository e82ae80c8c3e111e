// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace datacheck::report {

// Appends the text of entries [begin, end) of a report to `text`. It is
// called for parts that do not overlap on several threads at once.
using FormatPart = std::function<void(std::size_t begin, std::size_t end, std::string& text)>;

// Writes the text of `count` entries to `out` in their order, formatted a
// part at a time on a few threads side by side: formatting is most of the
// time a report of many entries takes to write, and the parts in flight are
// all the memory it takes. On one thread where no other can be started, and
// no further once `out` has failed.
void WriteInParts(std::size_t count, const FormatPart& format, std::ostream& out);

}  // namespace datacheck::report
