// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/rule/VerifyDataFile.h"
#include "core/run/EntryStatus.h"

namespace datacheck::report {

// "passed", "missing", "failed" (and "unchecked" for an entry no run reached).
const char* StatusWord(EntryStatus status);

// Why a file failed, in a few words: "wrong name and size", "unknown format code 10".
std::string FailureReason(const FileReport& report);

// What happened to the name of a failed file: "renamed to X", "would be renamed
// to X (dry run)", "not renamed to X: File exists"; empty when no rename was due.
std::string RenameText(const FileReport& report);

}  // namespace datacheck::report
