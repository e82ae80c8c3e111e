// How the list shows a path: names that are not UTF-8 decoded as GB18030 behind
// a mark while the entry keeps the exact bytes.
#include <QTest>

#include <string>

#include "tests/ui/UiTest.h"
#include "ui/PathCaption.h"

using uitest::Windows;

class NameDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void captionOfBytes_data();
    void captionOfBytes();
    void listKeepsTheBytes();
};

void NameDisplayTest::captionOfBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("caption");
    const QString mark = NotUtf8Mark();
    QTest::newRow("UTF-8") << QByteArray("/数据/观测.05") << QStringLiteral("/数据/观测.05");
    // DB B2 in the middle happens to be valid UTF-8; the name as a whole is not.
    QTest::newRow("GBK name") << QByteArray("/gbk/\xb9\xdb\xb2\xe2.05")
                              << QStringLiteral("/gbk/") + mark + QStringLiteral("观测.05");
    QTest::newRow("GBK folder, UTF-8 name")
        << QByteArray("/\xca\xfd\xbe\xdd/观测.05")
        << QStringLiteral("/") + mark + QStringLiteral("数据/观测.05");
    QTest::newRow("four-byte GB18030")
        << QByteArray("/a/\x81\x30\x81\x30.05")
        << QStringLiteral("/a/") + mark + QStringLiteral("\u0080.05");
    QTest::newRow("neither UTF-8 nor GB18030")
        << QByteArray("/a/\x81.05") << QStringLiteral("/a/") + mark + QStringLiteral("\uFFFD.05");
    // The mark itself typed into a UTF-8 name is no GBK name, and reads
    // differently from one.
    QTest::newRow("UTF-8 name that looks marked")
        << (QStringLiteral("/gbk/") + mark + QStringLiteral("观测.05")).toUtf8()
        << QStringLiteral("/gbk/") + mark + QStringLiteral("观测.05");
}

void NameDisplayTest::captionOfBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, caption);
    QCOMPARE(PathCaption(std::string_view(bytes.constData(), bytes.size())), caption);
}

void NameDisplayTest::listKeepsTheBytes() {
    Windows windows;
    FileListModel& items = windows.main().Items();
    const std::string gbk = "/gbk/\xb9\xdb\xb2\xe2.05";
    items.AppendBytes({gbk});
    QCOMPARE(items.CaptionBytes(0), gbk);
    const QString shown = QStringLiteral("/gbk/") + NotUtf8Mark() + QStringLiteral("观测.05");
    QCOMPARE(items.Caption(0), shown);
    QCOMPARE(items.index(0).data(Qt::DisplayRole).toString(), shown);
    const QString tip = items.index(0).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.startsWith(shown + QLatin1Char('\n')), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("UTF-8")), qPrintable(tip));
}

DATACHECK_UI_TEST_MAIN(NameDisplayTest)
#include "NameDisplayTest.moc"
