// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UndoTexts.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include "ui/SystemErrorText.h"
#include "ui/words/WindowWords.h"

namespace {

// Turns the undo journal's data into message texts: it chooses the wording, converts UTF-8 and
// times, and takes the sentences from `words`. UndoQuestion builds on RunStartText and
// RunFoldersText. UndoResultText counts the steps put back and asks KeptReason about the others.
constexpr int kKeptShown = 5;

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString LocalTime(const std::string& journalTime) {
    // The text must end in Z or an offset: Qt reads an ISO time without one as local, and
    // toLocalTime would then change nothing.
    const QDateTime utc = QDateTime::fromString(Text(journalTime), Qt::ISODateWithMs);
    // A time that cannot be parsed is shown as the journal has it.
    if (!utc.isValid()) {
        return Text(journalTime);
    }
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString KeptReason(const datacheck::UndoStep& step) {
    using Kind = datacheck::UndoStep::Kind;
    switch (step.kind) {
        case Kind::Changed:
            return words::KeptBecauseChanged();
        case Kind::TargetExists:
            return words::KeptBecauseTargetExists();
        case Kind::Restored:
        case Kind::AlreadyUndone:
        case Kind::NotRenamed:
        case Kind::Failed:
            break;
    }
    return words::KeptBecauseRenameFailed(SystemErrorInChinese(step.error));
}

}  // namespace

QString JournalFaultText(const datacheck::Reason& error) {
    return error.empty() ? words::NoJournalFolder() : SystemErrorInChinese(error);
}

QString RunStartText(const UndoableRun& run) {
    return LocalTime(run.startTime);
}

QString RunFoldersText(const UndoableRun& run, qsizetype shownAtMost) {
    QStringList shown;
    for (const std::string& folder : run.folders) {
        // The size never equals -1, so that limit lists every folder; 0 lists none.
        if (shown.size() == shownAtMost) {
            break;
        }
        shown << QDir::toNativeSeparators(Text(folder));
    }
    const auto all = static_cast<qsizetype>(run.folders.size());
    return words::FolderList(shown, all);
}

QString UndoQuestion(const UndoableRun& run) {
    return words::UndoQuestion(RunStartText(run), RunFoldersText(run), run.renamed);
}

QString UndoResultText(const std::vector<datacheck::UndoStep>& steps) {
    int back = 0;
    QStringList kept;
    for (const datacheck::UndoStep& step : steps) {
        if (datacheck::PutBack(step)) {
            ++back;
        } else {
            kept << words::KeptLine(Text(step.from), KeptReason(step));
        }
    }
    QString text = words::PutBackCount(back);
    if (kept.isEmpty()) {
        return text;
    }
    text += QLatin1Char('\n') + words::KeptCount(kept.size());
    // With 7 kept files this writes five lines and the next step adds "2 more"; with exactly 5
    // there is no such last line.
    for (qsizetype i = 0; i < kept.size() && i < kKeptShown; ++i) {
        text += QLatin1Char('\n') + kept[i];
    }
    if (kept.size() > kKeptShown) {
        text += QLatin1Char('\n') + words::MoreKept(kept.size() - kKeptShown);
    }
    return text;
}
