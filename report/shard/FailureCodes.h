// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "core/rule/Judgement.h"
#include "core/rule/VerifyDataFile.h"

namespace datacheck::report {

// The words a shard's report uses for a failed file's finding and rename,
// and back; nothing for a word that names none.
const char* FindingCode(Finding finding);
const char* RenameCode(RenameOutcome rename);
std::optional<Finding> FindingOfCode(std::string_view word);
std::optional<RenameOutcome> RenameOfCode(std::string_view word);

}  // namespace datacheck::report
