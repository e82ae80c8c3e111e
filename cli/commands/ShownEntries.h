// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/options/CliOptions.h"
#include "report/TextReport.h"

namespace datacheck::cli {

// The entries a text report lists, as --failures-only asks.
inline report::TextEntries ShownEntries(const CliOptions& options) {
    return options.failuresOnly ? report::TextEntries::NotPassed : report::TextEntries::All;
}

}  // namespace datacheck::cli
