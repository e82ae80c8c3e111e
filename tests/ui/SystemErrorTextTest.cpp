// SPDX-License-Identifier: GPL-3.0-or-later
// Reasons become Chinese in the window, in the failed entry's tooltip as
// anywhere else; every kind of reason has words at both edges.
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/platform/Reason.h"
#include "core/rule/VerifyDataFile.h"
#include "report/ReasonText.h"
#include "tests/ui/UiTest.h"
#include "ui/FailureNote.h"
#include "ui/SystemErrorText.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

Q_DECLARE_METATYPE(datacheck::Reason)

class SystemErrorTextTest : public QObject {
    Q_OBJECT
private slots:
    void reasonInChinese_data();
    void reasonInChinese();
    void everyKindHasWordsAtBothEdges();
    void failedRenameNote();
    void unreadableHeaderNote();
};

namespace {

using datacheck::Reason;
using datacheck::ReasonKind;

// The platform's "permission" error, as the core reports it.
Reason Denied() {
#ifdef Q_OS_WIN
    return Reason::Windows(ERROR_ACCESS_DENIED);
#else
    return Reason::Posix(EPERM);
#endif
}

// A reason of `kind` as the core would give it: a code for the system's
// kinds, a cause for the wrapping ones, a detail where the words take one.
Reason Sample(ReasonKind kind) {
    switch (kind) {
        case ReasonKind::PosixError:
            return Reason::Posix(EACCES);
        case ReasonKind::WindowsError:
            return Reason::Windows(5);  // ERROR_ACCESS_DENIED
        case ReasonKind::JournalNotWritten:
        case ReasonKind::NewNameNotExamined:
            return Reason::Because(kind, Reason::Posix(EACCES));
        case ReasonKind::MovedAside:
            return Reason::MovedAsideTo("/d/XY-07.3.aside");
        case ReasonKind::Reported:
            return Reason::FromReport("words of an earlier report");
        default:
            return kind;
    }
}

}  // namespace

void SystemErrorTextTest::reasonInChinese_data() {
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("chinese");  // empty: any text without Latin words
#ifdef Q_OS_WIN
    QTest::newRow("access denied") << Denied() << QString();
    QTest::newRow("sharing violation") << Reason::Windows(ERROR_SHARING_VIOLATION) << QString();
    QTest::newRow("disk full") << Reason::Windows(ERROR_DISK_FULL) << QString();
#else
    QTest::newRow("EPERM") << Reason::Posix(EPERM) << QStringLiteral("不允许的操作");
    QTest::newRow("EACCES") << Reason::Posix(EACCES) << QStringLiteral("权限不够");
    QTest::newRow("EROFS") << Reason::Posix(EROFS) << QStringLiteral("只读文件系统");
    QTest::newRow("ENOSPC") << Reason::Posix(ENOSPC) << QStringLiteral("设备上没有空间");
    QTest::newRow("EIO") << Reason::Posix(EIO) << QStringLiteral("输入/输出错误");
    QTest::newRow("ENOTCONN") << Reason::Posix(ENOTCONN) << QStringLiteral("传输端点尚未连接");
    QTest::newRow("journal: no space")
        << Reason::Because(ReasonKind::JournalNotWritten, Reason::Posix(ENOSPC))
        << QStringLiteral("改名记录写不了：设备上没有空间");
#endif
    QTest::newRow("core: a folder") << Reason(ReasonKind::Folder) << QStringLiteral("是文件夹");
    QTest::newRow("core: replaced")
        << Reason(ReasonKind::ReplacedAfterRead) << QStringLiteral("读过之后文件被换掉了");
    QTest::newRow("core: moved aside")
        << Reason::MovedAsideTo("/d/XY-07.3.aside")
        << QStringLiteral("已改名，但期间放在旧名字上的文件只好移到 /d/XY-07.3.aside");
    QTest::newRow("new name: core cause")
        << Reason::Because(ReasonKind::NewNameNotExamined, Reason(ReasonKind::PathNotUtf8))
        << QStringLiteral("无法查看新名字：路径不是有效的 UTF-8");
    // An error number in no table is shown in the system's words.
    QTest::newRow("unknown") << Reason::Posix(ECHILD)
                             << QStringLiteral("系统错误：") +
                                    QString::fromUtf8(std::strerror(ECHILD));
    QTest::newRow("reported") << Reason::FromReport("Something else")
                              << QStringLiteral("系统错误：Something else");
}

void SystemErrorTextTest::reasonInChinese() {
    QFETCH(Reason, reason);
    QFETCH(QString, chinese);
    const QString text = SystemErrorInChinese(reason);
    if (!chinese.isEmpty()) {
        QCOMPARE(text, chinese);
        return;
    }
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    QVERIFY2(!text.isEmpty() && !text.contains(latinWord), qPrintable(text));
}

// Both edges have words of their own for every kind, and no two kinds share
// them: a kind added to the core without words, or with another's, fails.
void SystemErrorTextTest::everyKindHasWordsAtBothEdges() {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QSet<QString> english;
    QSet<QString> chinese;
    for (int k = 0; k <= static_cast<int>(ReasonKind::kLast); ++k) {
        const auto kind = static_cast<ReasonKind>(k);
        const Reason reason = Sample(kind);
        const QString report = QString::fromStdString(datacheck::ReasonText(reason));
        const QString window = SystemErrorInChinese(reason);
        const QByteArray what =
            "kind " + QByteArray::number(k) + ": " + report.toUtf8() + " / " + window.toUtf8();
        if (kind == ReasonKind::None) {
            QVERIFY2(report.isEmpty() && window.isEmpty(), what.constData());
            continue;
        }
        QVERIFY2(!report.isEmpty() && !report.contains(han), what.constData());
        QVERIFY2(window.contains(han), what.constData());
        QVERIFY2(!english.contains(report), what.constData());
        QVERIFY2(!chinese.contains(window), what.constData());
        english.insert(report);
        chinese.insert(window);
    }
}

// The tooltip of an entry whose rename the system refused.
void SystemErrorTextTest::failedRenameNote() {
    datacheck::FileReport report;
    report.opened = true;
    report.judgement.finding = datacheck::Finding::Marked;
    report.judgement.wrongName = true;
    // A full path, of which the note is to show the last part alone.
    report.judgement.newName = "/d/XY~0234.05WN_";
    report.rename = datacheck::RenameOutcome::Failed;
    report.renameError = Denied();
    const QString note = FailureNote(report);
    QVERIFY2(note.startsWith(QStringLiteral("名字不对，未能改名为 XY~0234.05WN_：")),
             qPrintable(note));
    // The search begins at the first full-width colon, so the letters of the file name before it
    // do not count. The check above has made sure that the colon is there.
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
    QVERIFY2(!note.mid(note.indexOf(QStringLiteral("："))).contains(latinWord), qPrintable(note));
}

// The tooltip of an entry whose header could not be read: with the system's
// reason where it gave one, without where it did not (a read cut short).
void SystemErrorTextTest::unreadableHeaderNote() {
    datacheck::FileReport report;
    report.opened = true;
    report.readFailed = true;
    QCOMPARE(FailureNote(report), QStringLiteral("读不出文件头"));
    report.readError = Denied();
    const QString note = FailureNote(report);
    QCOMPARE(note, QStringLiteral("读不出文件头：") + SystemErrorInChinese(Denied()));
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
    QVERIFY2(!note.contains(latinWord), qPrintable(note));
}

DATACHECK_UI_TEST_MAIN(SystemErrorTextTest)
#include "SystemErrorTextTest.moc"
