// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UndoTexts.h"

#include <QDateTime>
#include <QStringList>

#include "ui/SystemErrorText.h"

namespace {

constexpr int kKeptShown = 5;

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString LocalTime(const std::string& journalTime) {
    const QDateTime utc = QDateTime::fromString(Text(journalTime), Qt::ISODateWithMs);
    if (!utc.isValid()) {
        return Text(journalTime);
    }
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString KeptReason(const datacheck::UndoStep& step) {
    using Kind = datacheck::UndoStep::Kind;
    switch (step.kind) {
        case Kind::Changed:
            return QStringLiteral("文件后来又被移动、改名或换掉了");
        case Kind::TargetExists:
            return QStringLiteral("原来的名字已被另一个文件占用");
        case Kind::Restored:
        case Kind::AlreadyUndone:
        case Kind::NotRenamed:
        case Kind::Failed:
            break;
    }
    return QStringLiteral("改名失败（") + SystemErrorInChinese(step.error) + QStringLiteral("）");
}

}  // namespace

QString JournalFaultText(const datacheck::Reason& error) {
    return error.empty() ? QStringLiteral("没有存放改名记录的文件夹") : SystemErrorInChinese(error);
}

QString JournalCannotOpenQuestion(const QString& reason) {
    return QStringLiteral("无法写改名记录（") + reason +
           QStringLiteral("），这次改名将无法撤销。仍然开始？");
}

QString NothingToUndoText() {
    return QStringLiteral("改名记录里没有改过文件名的运行，没有可以撤销的改名。");
}

QString JournalCannotReadText(const QString& reason) {
    return QStringLiteral("无法读改名记录（") + reason + QStringLiteral("），没有撤销任何改名。");
}

QString UndoNotStartedText(const QString& reason) {
    return QStringLiteral("无法写改名记录（") + reason + QStringLiteral("），没有撤销任何改名。");
}

QString UndoQuestion(const UndoableRun& run) {
    return QStringLiteral(
               "撤销 %1 开始的那次运行所改的名字？\n那次运行改了 %2 个文件的名字，"
               "它们将改回原来的名字。")
        .arg(LocalTime(run.startTime))
        .arg(run.renamed);
}

QString UndoResultText(const std::vector<datacheck::UndoStep>& steps) {
    int back = 0;
    QStringList kept;
    for (const datacheck::UndoStep& step : steps) {
        if (datacheck::PutBack(step)) {
            ++back;
        } else {
            kept << Text(step.from) + QStringLiteral("：") + KeptReason(step);
        }
    }
    QString text = QStringLiteral("已有 %1 个文件改回了原来的名字。").arg(back);
    if (kept.isEmpty()) {
        return text;
    }
    text += QStringLiteral("\n%1 个文件没有改回：").arg(kept.size());
    for (qsizetype i = 0; i < kept.size() && i < kKeptShown; ++i) {
        text += QLatin1Char('\n') + kept[i];
    }
    if (kept.size() > kKeptShown) {
        text += QStringLiteral("\n…另外还有 %1 个").arg(kept.size() - kKeptShown);
    }
    return text;
}
