// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/platform/Reason.h"

namespace datacheck {

// Somewhere whole lines are appended to, such as the journal's file.
class LineSink {
public:
    virtual ~LineSink() = default;
    // Appends `line` and a line feed, handed to the system before it returns;
    // false, with the reason in `error`, when that failed.
    virtual bool AppendLine(std::string_view line, Reason& error) = 0;
};

}  // namespace datacheck
