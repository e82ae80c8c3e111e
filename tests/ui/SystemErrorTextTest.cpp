// SPDX-License-Identifier: GPL-3.0-or-later
// Reasons in the platform's words become Chinese in the window, in the failed
// entry's tooltip as anywhere else.
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/rule/VerifyDataFile.h"
#include "tests/ui/UiTest.h"
#include "ui/FailureNote.h"
#include "ui/SystemErrorText.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include "core/platform/windows/SystemMessage.h"
#endif

class SystemErrorTextTest : public QObject {
    Q_OBJECT
private slots:
    void reasonInChinese_data();
    void reasonInChinese();
    void failedRenameNote();
};

namespace {

// The platform's words for "permission" and "no space" errors, as the core
// reports them, and the Chinese that may stand for them.
std::string Denied() {
#ifdef Q_OS_WIN
    return datacheck::SystemMessage(ERROR_ACCESS_DENIED);
#else
    return std::strerror(EPERM);
#endif
}

}  // namespace

void SystemErrorTextTest::reasonInChinese_data() {
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QString>("chinese");  // empty: any text without Latin words
#ifdef Q_OS_WIN
    QTest::newRow("access denied") << QByteArray::fromStdString(Denied()) << QString();
    QTest::newRow("sharing violation")
        << QByteArray::fromStdString(datacheck::SystemMessage(ERROR_SHARING_VIOLATION))
        << QString();
    QTest::newRow("disk full") << QByteArray::fromStdString(
                                      datacheck::SystemMessage(ERROR_DISK_FULL))
                               << QString();
#else
    QTest::newRow("EPERM") << QByteArray(std::strerror(EPERM)) << QStringLiteral("不允许的操作");
    QTest::newRow("EACCES") << QByteArray(std::strerror(EACCES)) << QStringLiteral("权限不够");
    QTest::newRow("EROFS") << QByteArray(std::strerror(EROFS)) << QStringLiteral("只读文件系统");
    QTest::newRow("ENOSPC") << QByteArray(std::strerror(ENOSPC))
                            << QStringLiteral("设备上没有空间");
    QTest::newRow("EIO") << QByteArray(std::strerror(EIO)) << QStringLiteral("输入/输出错误");
    QTest::newRow("ENOTCONN") << QByteArray(std::strerror(ENOTCONN))
                              << QStringLiteral("传输端点尚未连接");
#endif
    QTest::newRow("core: a folder") << QByteArray("a folder") << QStringLiteral("是文件夹");
    QTest::newRow("core: replaced") << QByteArray("the file was replaced after it was read")
                                    << QStringLiteral("读过之后文件被换掉了");
    QTest::newRow("unknown") << QByteArray("Something else")
                             << QStringLiteral("系统错误：Something else");
}

void SystemErrorTextTest::reasonInChinese() {
    QFETCH(QByteArray, reason);
    QFETCH(QString, chinese);
    const QString text = SystemErrorInChinese(reason.toStdString());
    if (!chinese.isEmpty()) {
        QCOMPARE(text, chinese);
        return;
    }
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    QVERIFY2(!text.isEmpty() && !text.contains(latinWord), qPrintable(text));
}

// The tooltip of an entry whose rename the system refused.
void SystemErrorTextTest::failedRenameNote() {
    datacheck::FileReport report;
    report.opened = true;
    report.judgement.finding = datacheck::Finding::Marked;
    report.judgement.wrongName = true;
    report.judgement.newName = "/d/XY~0234.05WN_";
    report.rename = datacheck::RenameOutcome::Failed;
    report.renameError = Denied();
    const QString note = FailureNote(report);
    QVERIFY2(note.startsWith(QStringLiteral("名字不对，未能改名为 XY~0234.05WN_：")),
             qPrintable(note));
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
    QVERIFY2(!note.mid(note.indexOf(QStringLiteral("："))).contains(latinWord), qPrintable(note));
}

DATACHECK_UI_TEST_MAIN(SystemErrorTextTest)
#include "SystemErrorTextTest.moc"
