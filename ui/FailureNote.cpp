// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FailureNote.h"

#include <string>

#include "ui/SystemErrorText.h"
#include "ui/words/WindowWords.h"

namespace {

// Chooses the words that explain a failed file's report. FailureNote tests opening first, then
// reading, then the finding, since each later field matters only once the earlier step went well.
// Only a Marked finding gets past its switch; its note joins the reason from MarkedReason with
// what RenameNote says became of the name.
QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The file-name part of a path (either separator).
QString FileNamePart(const std::string& path) {
    // A path without a separator is all name; one that ends in a separator gives an empty name.
    const auto slash = path.find_last_of("/\\");
    return Text(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Meant for a Marked finding, where at least one flag is set: with neither, the answer would be
// the wrong size.
QString MarkedReason(const datacheck::Judgement& j) {
    if (j.wrongName && j.wrongSize) {
        return words::NameAndSizeWrong();
    }
    return j.wrongName ? words::NameWrong() : words::SizeWrong();
}

QString RenameNote(const datacheck::FileReport& report) {
    const QString to = FileNamePart(report.judgement.newName);
    // There is no default, so that a compiler can warn of an outcome without a case.
    switch (report.rename) {
        case datacheck::RenameOutcome::NotNeeded:
            return {};
        case datacheck::RenameOutcome::Renamed:
            return words::RenamedTo(to);
        case datacheck::RenameOutcome::Skipped:
            return words::WouldBeRenamedTo(to);
        case datacheck::RenameOutcome::TargetExists:
            return words::NotRenamedTargetExists(to);
        case datacheck::RenameOutcome::Failed:
            break;
    }
    return words::RenameFailed(to, SystemErrorInChinese(report.renameError));
}

}  // namespace

QString FailureNote(const datacheck::FileReport& report) {
    if (report.passed) {
        return {};
    }
    if (!report.opened) {
        return words::CannotOpen(SystemErrorInChinese(report.openError));
    }
    if (report.readFailed) {
        // A zero readError means there is no system error to quote, so the words go without one.
        return report.readError ? words::HeaderUnreadable(SystemErrorInChinese(report.readError))
                                : words::HeaderUnreadable();
    }
    const datacheck::Judgement& j = report.judgement;
    switch (j.finding) {
        case datacheck::Finding::Passed:
            return {};
        case datacheck::Finding::UnknownFormat:
            // A report without a format code is worded with 0.
            return words::UnknownFormat(j.fields.formatCode.value_or(0));
        case datacheck::Finding::IncompleteHeader:
            return words::IncompleteHeader();
        case datacheck::Finding::UnacceptableNameCode:
            return words::NameCodeUnusable();
        case datacheck::Finding::SizeOutOfRange:
            return words::SizeOutOfRange();
        case datacheck::Finding::Marked:
            break;
    }
    const QString rename = RenameNote(report);
    // The rename part is empty for NotNeeded, and the reason then stands alone.
    return rename.isEmpty() ? MarkedReason(j) : words::MarkedAndRename(MarkedReason(j), rename);
}
