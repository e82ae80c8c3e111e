// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FailureNote.h"

#include <string>

#include "ui/SystemErrorText.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The file-name part of a path (either separator).
QString FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return Text(slash == std::string::npos ? path : path.substr(slash + 1));
}

QString MarkedReason(const datacheck::Judgement& j) {
    if (j.wrongName && j.wrongSize) {
        return QStringLiteral("名字和大小都不对");
    }
    return j.wrongName ? QStringLiteral("名字不对") : QStringLiteral("大小不对");
}

QString RenameNote(const datacheck::FileReport& report) {
    const QString to = FileNamePart(report.judgement.newName);
    switch (report.rename) {
        case datacheck::RenameOutcome::NotNeeded:
            return {};
        case datacheck::RenameOutcome::Renamed:
            return QStringLiteral("已改名为 ") + to;
        case datacheck::RenameOutcome::Skipped:
            return QStringLiteral("应改名为 ") + to;
        case datacheck::RenameOutcome::TargetExists:
            return QStringLiteral("未改名为 ") + to + QStringLiteral("：同名文件已存在");
        case datacheck::RenameOutcome::Failed:
            break;
    }
    return QStringLiteral("未能改名为 ") + to + QStringLiteral("：") +
           SystemErrorInChinese(report.renameError);
}

}  // namespace

QString FailureNote(const datacheck::FileReport& report) {
    if (report.passed) {
        return {};
    }
    if (!report.opened) {
        return QStringLiteral("打不开：") + SystemErrorInChinese(report.openError);
    }
    if (report.readFailed) {
        return QStringLiteral("读不出文件头");
    }
    const datacheck::Judgement& j = report.judgement;
    switch (j.finding) {
        case datacheck::Finding::Passed:
            return {};
        case datacheck::Finding::UnknownFormat:
            return QStringLiteral("格式代码 %1 不认识").arg(j.fields.formatCode.value_or(0));
        case datacheck::Finding::IncompleteHeader:
            return QStringLiteral("文件头不完整");
        case datacheck::Finding::UnacceptableNameCode:
            return QStringLiteral("名字代码不能用作文件名");
        case datacheck::Finding::SizeOutOfRange:
            return QStringLiteral("大小相差太多，无法计算");
        case datacheck::Finding::Marked:
            break;
    }
    const QString rename = RenameNote(report);
    return rename.isEmpty() ? MarkedReason(j) : MarkedReason(j) + QStringLiteral("，") + rename;
}
