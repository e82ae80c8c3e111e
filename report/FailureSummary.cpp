// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/FailureSummary.h"

namespace datacheck::report {

// Puts the decimal count between three blanks and fixed words, without a newline.
std::string FailureSummary(int failedCount) {
    return "   " + std::to_string(failedCount) + "个文件有问题!";
}

}  // namespace datacheck::report
