// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>

#include "report/EntrySequence.h"
#include "report/ReportedEntry.h"

namespace datacheck::report {

// Which entries a text report lists: all of them, or those that did not pass
// (failed, missing, unchecked), for a long batch where only those matter.
enum class TextEntries { All, NotPassed };

// One line per entry in the list's order: the status word, the path and, for a
// failed file, why and what became of its name; then the summary, if any.
// Paths are shown by ShownPath, so each entry stays on its own line.
void WriteTextReport(const EntrySequence& entries, const std::string& summary, std::ostream& out,
                     TextEntries shown = TextEntries::All);

// The line of one entry, with its line feed.
void AppendTextLine(std::string& out, const ReportedEntry& entry);

}  // namespace datacheck::report
