// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/rule/VerifyDataFile.h"

// What the window keeps of a file's report for the results it saves. Most
// files of a large batch pass, and of a passed file the reports tell only its
// sizes, format code and expected name, which is nearly always the entry's
// own path: those few numbers are kept instead of the whole report, a tenth
// of its memory. Any other report is kept whole.
class KeptReport {
public:
    virtual ~KeptReport() = default;
    // The report again, for the entry whose path is `caption`.
    virtual datacheck::FileReport Report(const std::string& caption) const = 0;

    static std::unique_ptr<KeptReport> Keep(datacheck::FileReport report,
                                            const std::string& caption);
};
