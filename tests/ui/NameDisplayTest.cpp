// SPDX-License-Identifier: GPL-3.0-or-later
// How the list shows a path: names that are not UTF-8 decoded as GB18030 behind
// a mark while the entry keeps the exact bytes, and long paths shortened in
// the middle with the file name whole.
#include <QDir>
#include <QFontMetrics>
#include <QTest>

#include <string>

#include "tests/ui/UiTest.h"
#include "ui/PathCaption.h"
#include "ui/PathElision.h"

using uitest::Show;
using uitest::Windows;

class NameDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void captionOfBytes_data();
    void captionOfBytes();
    void listKeepsTheBytes();
    void elidedInTheMiddle_data();
    void elidedInTheMiddle();
    void entriesThatDifferAtTheEndReadApart();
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
#ifdef _WIN32
    // Windows names its files in UTF-16: the list never holds a name that is
    // not UTF-8 there.
    if (!QString::fromUtf8(bytes).toUtf8().startsWith(bytes) ||
        QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter)) {
        QSKIP("Windows names are UTF-16; no name there is not UTF-8");
    }
#endif
    QCOMPARE(PathCaption(std::string_view(bytes.constData(), bytes.size())), caption);
}

void NameDisplayTest::listKeepsTheBytes() {
#ifdef _WIN32
    QSKIP("Windows names are UTF-16; no name there is not UTF-8");
#endif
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

void NameDisplayTest::elidedInTheMiddle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");     // in widths of "x"
    QTest::addColumn<QString>("kept");  // the end that stays whole
    const QString folder = QStringLiteral("/home/user/观测数据/2024/station-north-west/statistics");
    QTest::newRow("fits") << QStringLiteral("/a/b.05") << 40 << QStringLiteral("/a/b.05");
    QTest::newRow("long folder") << folder + QStringLiteral("/XY~0234.05") << 30
                                 << QStringLiteral("/XY~0234.05");
    QTest::newRow("Chinese name") << folder + QStringLiteral("/观测站统计.05") << 28
                                  << QStringLiteral("/观测站统计.05");
    QTest::newRow("Windows path") << QStringLiteral(
                                         "C:\\观测数据\\2024\\station-north-west\\XY-07.3")
                                  << 20 << QStringLiteral("\\XY-07.3");
    QTest::newRow("room for the name only")
        << folder + QStringLiteral("/XY~0234.05") << 13 << QStringLiteral("/XY~0234.05");
}

void NameDisplayTest::elidedInTheMiddle() {
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(QString, kept);
    const QFontMetrics metrics(QFont(QStringLiteral("Sans"), 10));
    const int pixels = width * metrics.horizontalAdvance(QLatin1Char('x'));
    const QString shown = ElidePathInMiddle(path, metrics, pixels);
    QVERIFY2(metrics.horizontalAdvance(shown) <= pixels, qPrintable(shown));
    QVERIFY2(shown.endsWith(kept), qPrintable(shown));
    if (shown != path) {
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        // The start of the path stays where there is room for it.
        if (metrics.horizontalAdvance(kept) * 2 < pixels) {
            QCOMPARE(shown.front(), path.front());
        }
    }
}

// Two entries in one long folder whose names differ only at their ends are
// drawn differently, and the tooltip holds the whole path.
void NameDisplayTest::entriesThatDifferAtTheEndReadApart() {
    Windows windows;
    TMain& main = windows.main();
    const QString folder =
        QStringLiteral("/home/user/observations/2024/station-north-west/statistics/");
    main.Items().Append(
        {folder + QStringLiteral("XY~0234.05"), folder + QStringLiteral("XY~0235.05")});
    QVERIFY(Show(main));
    QTest::qWait(50);
    const QImage list = main.ListView1->viewport()->grab().toImage();
    const QRect first = main.ListView1->visualRect(main.Items().index(0));
    const QRect second = main.ListView1->visualRect(main.Items().index(1));
    QVERIFY(first.height() > 0 && first.width() == second.width());
    QVERIFY2(
        main.ListView1->fontMetrics().horizontalAdvance(main.Items().Caption(0)) > first.width(),
        "the path must be too long for the list");
    QVERIFY(list.copy(first) != list.copy(second));
    QCOMPARE(main.Items().index(1).data(Qt::ToolTipRole).toString(),
             QDir::toNativeSeparators(folder + QStringLiteral("XY~0235.05")));
}

DATACHECK_UI_TEST_MAIN(NameDisplayTest)
#include "NameDisplayTest.moc"
