// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/FateText.h"

#include "report/ReasonText.h"
#include "report/ShownPath.h"

namespace datacheck::report {
namespace {

// Turns a file's outcome into the short English phrases of a report line. The functions keep no
// state and only read what they are given. Reasons go through ReasonText and a new name through
// ShownPath, while the other wording is fixed here. The failure text and the rename text are
// separate strings, and either may be empty, so a caller tests them before joining them.
const char* FirstMissingNumber(const HeaderFields& f) {
    if (!f.nameNumber) {
        return "NameNumber";
    }
    if (!f.extensionNumber) {
        return "ExtensionNumber";
    }
    if (!f.recordCount) {
        return "RecordCount";
    }
    // Reached when the other three are present. With several missing, only the first in this order
    // is named.
    return "FormatCode";
}

}  // namespace

const char* StatusWord(EntryStatus status) {
    switch (status) {
        case EntryStatus::Passed:
            return "passed";
        case EntryStatus::Missing:
            return "missing";
        case EntryStatus::Failed:
            return "failed";
        case EntryStatus::None:
            break;
    }
    return "unchecked";
}

std::string FailureReason(const FileReport& report) {
    // The order matters: an unopened file or an unread header is told as such before the judgement
    // is consulted.
    if (!report.opened) {
        return "cannot open: " + ReasonText(report.openError);
    }
    if (report.readFailed) {
        return report.readError ? "cannot read the header: " + ReasonText(report.readError)
                                : "cannot read the header";
    }
    const Judgement& j = report.judgement;
    switch (j.finding) {
        case Finding::Passed:
            return {};
        case Finding::UnknownFormat:
            // This finding requires formatCode to hold a value, since reading an empty optional is
            // undefined.
            return "unknown format code " + std::to_string(*j.fields.formatCode);
        case Finding::IncompleteHeader:
            return std::string("incomplete header: no 32-bit value for ") +
                   FirstMissingNumber(j.fields);
        case Finding::UnacceptableNameCode:
            return "the name code is not usable in a file name";
        case Finding::SizeOutOfRange:
            return "the size difference does not fit in 64 bits";
        case Finding::Marked:
            break;
    }
    if (j.wrongName && j.wrongSize) {
        return "wrong name and size";
    }
    return j.wrongName ? "wrong name" : "wrong size";
}

std::string RenameText(const FileReport& report) {
    const std::string to = ShownPath(report.judgement.newName);
    switch (report.rename) {
        case RenameOutcome::NotNeeded:
            return {};
        case RenameOutcome::Renamed:
            return "renamed to " + to;
        case RenameOutcome::Skipped:
            return "would be renamed to " + to + " (dry run)";
        case RenameOutcome::TargetExists:
        case RenameOutcome::Failed:
            // Both outcomes share the text below; renameError supplies the difference.
            break;
    }
    return "not renamed to " + to + ": " + ReasonText(report.renameError);
}

}  // namespace datacheck::report
