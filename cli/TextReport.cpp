/*
 * Prints a list as text, one line per entry in the list's order: status word, path and, for a
 * missing or failed file with a report, the reason. The summary comes last unless it is empty.
 */
#include "cli/TextReport.h"

#include <algorithm>
#include <string_view>

#include "cli/ReportText.h"
#include "cli/ShownPath.h"

namespace datacheck::cli {

void WriteTextReport(const CliFileList& list, const std::string& summary, std::ostream& out) {
    for (const auto& entry : list.Entries()) {
        // Padded to 8 letters: a word of 6 gets 2 blanks, and min keeps the unsigned subtraction
        // from wrapping for one of 9.
        const std::string_view word = StatusWord(entry.status);
        // "unchecked" is longer than the column: one blank after it all the same.
        out << word << std::string(8 - std::min<std::size_t>(word.size(), 8), ' ') << ' '
            << ShownPath(entry.caption);
        if (entry.status == EntryStatus::Missing && entry.report) {
            out << ": " << entry.report->openError;
        } else if (entry.status == EntryStatus::Failed && entry.report) {
            out << ": " << FailureReason(*entry.report);
            if (const auto rename = RenameText(*entry.report); !rename.empty()) {
                out << "; " << rename;
            }
        }
        out << '\n';
    }
    if (!summary.empty()) {
        out << summary << '\n';
    }
}

}  // namespace datacheck::cli
