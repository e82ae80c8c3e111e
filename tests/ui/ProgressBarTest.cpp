// SPDX-License-Identifier: GPL-3.0-or-later
// The strip along the foot of the list during a long Start: its bar's colours
// are the standard highlight whether or not the list has the focus, its line
// says how far the run is as the command line's progress line does, and both
// are readable at the screen's scale.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <cstdlib>
#include <string>

#include "cli/app/ProgressLine.h"

#include "tests/ui/UiTest.h"
#include "ui/RunProgress.h"

using uitest::Show;
using uitest::Windows;

class ProgressBarTest : public QObject {
    Q_OBJECT
private slots:
    void barIsTheStandardHighlight_data();
    void barIsTheStandardHighlight();
    void lineSaysHowFarTheRunIs_data();
    void lineSaysHowFarTheRunIs();
    void stripIsReadable();
};

void ProgressBarTest::barIsTheStandardHighlight_data() {
    QTest::addColumn<QString>("focus");  // where the focus is when the run starts
    QTest::addColumn<bool>("listFocusedMeanwhile");
    // Start clicked with the mouse: the focus stays in the edit box.
    QTest::newRow("focus in the edit box") << "edit" << false;
    // Enter in the list.
    QTest::newRow("focus in the list") << "list" << false;
    QTest::newRow("list clicked during the run") << "edit" << true;
}

void ProgressBarTest::barIsTheStandardHighlight() {
    QFETCH(QString, focus);
    QFETCH(bool, listFocusedMeanwhile);
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(Show(main));
    QApplication::setActiveWindow(&main);
    QWidget* focused = focus == "list" ? static_cast<QWidget*>(main.ListView1) : main.Edit1;
    focused->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(focused->hasFocus());

    RunProgress progress(*main.ListView1);
    QTest::qWait(600);  // the bar shows once a run has gone on for half a second
    progress.TurnBegins(50, 100);
    auto* bar = main.ListView1->findChild<QProgressBar*>(QStringLiteral("RunProgress"));
    QVERIFY(bar && bar->isVisible());
    if (listFocusedMeanwhile) {
        main.ListView1->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(main.ListView1->hasFocus());
        main.Edit1->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(main.Edit1->hasFocus());
    }

    const QColor standard = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(bar->palette().color(group, QPalette::Highlight), standard);
    }
    // The filled half, as drawn, is far from the white list behind it.
    const QImage drawn = bar->grab().toImage();
    const QColor fill = drawn.pixelColor(drawn.width() / 4, drawn.height() / 2);
    const int distance =
        std::abs(fill.red() - 255) + std::abs(fill.green() - 255) + std::abs(fill.blue() - 255);
    QVERIFY2(distance > 150, qPrintable(fill.name()));
}

void ProgressBarTest::lineSaysHowFarTheRunIs_data() {
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("failed");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing done yet")
        << 0 << 5000 << 0 << 0.6 << QStringLiteral("已完成 0/5000 个文件，0 个有问题");
    QTest::newRow("400 a second") << 1200 << 5000 << 3 << 3.0
                                  << QStringLiteral(
                                         "已完成 1200/5000 个文件，3 个有问题，还需约 0:10");
    QTest::newRow("two hours left")
        << 1 << 7201 << 1 << 1.0
        << QStringLiteral("已完成 1/7201 个文件，1 个有问题，还需约 2:00:00");
    QTest::newRow("slower than a file a second")
        << 30 << 90 << 0 << 60.0 << QStringLiteral("已完成 30/90 个文件，0 个有问题，还需约 2:00");
    QTest::newRow("all done") << 64 << 64 << 64 << 2.5
                              << QStringLiteral("已完成 64/64 个文件，64 个有问题，还需约 0:00");
}

void ProgressBarTest::lineSaysHowFarTheRunIs() {
    QFETCH(int, done);
    QFETCH(int, listed);
    QFETCH(int, failed);
    QFETCH(double, seconds);
    QFETCH(QString, line);
    QCOMPARE(RunProgress::Text(done, listed, failed, seconds), line);
    // The same time left as the command line's line for the same run.
    const std::string cli = datacheck::cli::ProgressLine::Text(
        static_cast<std::size_t>(done), static_cast<std::size_t>(listed), seconds);
    const auto comma = cli.rfind(", ");
    if (cli.ends_with(" left")) {
        const QString left = QString::fromStdString(cli.substr(comma + 2, cli.size() - comma - 7));
        QVERIFY2(line.endsWith(QStringLiteral("还需约 ") + left), qPrintable(left));
    } else {
        QVERIFY(!line.contains(QStringLiteral("还需")));
    }
}

void ProgressBarTest::stripIsReadable() {
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(Show(main));
    RunProgress progress(*main.ListView1);
    QTest::qWait(600);
    for (int i = 0; i < 37; ++i) {
        progress.CountFailed();
    }
    progress.TurnBegins(12345, 100000);
    auto* line = main.ListView1->findChild<QLabel*>(QStringLiteral("RunProgressText"));
    auto* bar = main.ListView1->findChild<QProgressBar*>(QStringLiteral("RunProgress"));
    QVERIFY(line && line->isVisible() && bar && bar->isVisible());
    QVERIFY2(
        line->text().startsWith(QStringLiteral("已完成 12345/100000 个文件，37 个有问题，还需约 ")),
        qPrintable(line->text()));
    // The whole line fits and stands clear of the bar; the bar is no hairline.
    const QFontMetrics metrics(line->font());
    QVERIFY(line->height() >= metrics.height());
    QVERIFY2(line->width() >= metrics.horizontalAdvance(line->text()),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(line->width())
                            .arg(metrics.horizontalAdvance(line->text()))));
    QVERIFY(!line->geometry().intersects(bar->geometry()));
    QVERIFY(bar->height() >= metrics.height() / 2);
    // Along the foot of the list, inside it.
    QWidget* strip = line->parentWidget();
    QCOMPARE(strip->geometry().bottom(), main.ListView1->height() - 1);
    QCOMPARE(strip->width(), main.ListView1->width());
}

DATACHECK_UI_TEST_MAIN(ProgressBarTest)
#include "ProgressBarTest.moc"
