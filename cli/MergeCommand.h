// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace datacheck::cli {

// --merge: reads the report files, merges them and writes the result as
// text or JSON. The exit status is the one run's, or kUsageError.
int MergeCommand(const std::vector<std::string>& reportFiles, bool json, std::ostream& out,
                 std::ostream& err);

}  // namespace datacheck::cli
