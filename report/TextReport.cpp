// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/TextReport.h"

#include <algorithm>
#include <string_view>

#include "report/EntrySequence.h"
#include "report/FateText.h"
#include "report/ParallelFormatting.h"
#include "report/ReasonText.h"
#include "report/ShownPath.h"
#include "report/WriteInOne.h"

namespace datacheck::report {

// Writes the plain text report: a line for each entry shown, then the summary. WriteInParts splits
// the entries by index, and the visitor appends each part's lines to the text it was handed, so
// parts can be formatted side by side. Entries are filtered inside a part, which may therefore
// come out short or empty.
void AppendTextLine(std::string& out, const ReportedEntry& entry) {
    const std::string_view word = StatusWord(entry.status);
    out += word;
    // "unchecked" is longer than the column: one blank after it all the same.
    out.append(8 - std::min<std::size_t>(word.size(), 8), ' ');
    // With the padding, "passed" is followed by three blanks and "missing" by two, so both paths
    // start after nine characters.
    out += ' ';
    AppendShownPath(out, entry.caption);
    if (entry.status == EntryStatus::Missing && entry.report) {
        out += ": ";
        out += ReasonText(entry.report->openError);
    } else if (entry.status == EntryStatus::Failed && entry.report) {
        out += ": ";
        out += FailureReason(*entry.report);
        if (const auto rename = RenameText(*entry.report); !rename.empty()) {
            out += "; ";
            out += rename;
        }
    }
    out += '\n';
}

void WriteTextReport(const EntrySequence& entries, const std::string& summary, std::ostream& out,
                     TextEntries shown) {
    const bool passedToo = shown == TextEntries::All;
    WriteInParts(
        entries.count,
        [&entries, passedToo](std::size_t begin, std::size_t end, std::string& text) {
            entries.visit(begin, end, [&text, passedToo](const ReportedEntry& entry) {
                if (passedToo || entry.status != EntryStatus::Passed) {
                    AppendTextLine(text, entry);
                }
            });
        },
        out);
    std::string piece;
    // The summary follows once WriteInParts has written the entries; an empty one adds no blank
    // line.
    if (!summary.empty()) {
        piece += summary;
        piece += '\n';
    }
    WriteInOne(out, piece);
}

}  // namespace datacheck::report
