// SPDX-License-Identifier: GPL-3.0-or-later
// The bar along the foot of the list during a long Start: its colours are the
// standard highlight whether or not the list has the focus.
#include <QApplication>
#include <QProgressBar>
#include <QTest>

#include <cstdlib>

#include "tests/ui/UiTest.h"
#include "ui/RunProgress.h"

using uitest::Show;
using uitest::Windows;

class ProgressBarTest : public QObject {
    Q_OBJECT
private slots:
    void barIsTheStandardHighlight_data();
    void barIsTheStandardHighlight();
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

DATACHECK_UI_TEST_MAIN(ProgressBarTest)
#include "ProgressBarTest.moc"
