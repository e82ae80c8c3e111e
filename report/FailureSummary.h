// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace datacheck::report {

// "   N个文件有问题!": the report's last line after a run in which N files
// failed, the very words the window's caption gains.
std::string FailureSummary(int failedCount);

}  // namespace datacheck::report
