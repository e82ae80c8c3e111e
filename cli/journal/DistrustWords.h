// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/journal/JournalDistrust.h"

namespace datacheck::cli {

// Why a journal is not used for what another user could have written into
// it, and how to use it all the same: the words after "cannot read the
// rename journal FILE: ".
std::string DistrustWords(JournalDistrust distrust);

}  // namespace datacheck::cli
