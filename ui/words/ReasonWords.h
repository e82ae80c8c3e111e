// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

#include "core/platform/Reason.h"

// The window's Chinese words for the reasons the core reports, looked up by
// kind and by the system's error number; SystemErrorInChinese
// (ui/SystemErrorText.h) puts them together.
namespace words {

// The words for a kind of the core's own. For the wrapping kinds and
// MovedAside the words that come before what follows (the cause, the name);
// for the system's kinds and Reported the words put before the system's or
// the report's own; empty for None.
QString KindWords(datacheck::ReasonKind kind);

// The Chinese for an errno value that opening, reading and renaming a file
// and writing a journal can meet (glibc's zh_CN words); empty for another.
// Only where errno values are the system's own (not Windows).
QString ErrnoWords(std::uint32_t code);

// Chinese Windows' words for a Win32 error code that a run can meet, for
// systems that have no Chinese messages installed; empty for another, and
// where the window does not run on Windows.
QString Win32ErrorWords(std::uint32_t code);

}  // namespace words
