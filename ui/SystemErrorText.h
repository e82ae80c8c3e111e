// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/platform/Reason.h"

// The Chinese words for a reason the core reports (why a file could not be
// opened or renamed, or a journal read or written). The window shows reasons
// only through this. The core's own reasons have fixed words
// (ui/words/ReasonWords.h); a system error is looked up by its code: on
// Windows the system's own Chinese message where it has one, otherwise, and
// on Linux, a table of the errors that a run can meet. A code in no table is
// shown in the system's words, behind the catalogue's words for a system
// error.
QString SystemErrorInChinese(const datacheck::Reason& reason);
