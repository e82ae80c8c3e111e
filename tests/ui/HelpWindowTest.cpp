// SPDX-License-Identifier: GPL-3.0-or-later
// The Help command on a help window that the user minimised or maximised: it
// comes back normal and on top, where it was, and the next command hides it.
#include <QTest>

#include "tests/ui/UiTest.h"

using uitest::Show;
using uitest::Windows;

class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void comesBackNormal_data();
    void comesBackNormal();
};

void HelpWindowTest::comesBackNormal_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("state");  // what the user made of the shown window
    for (const char* way : {"button", "popup", "F1"}) {
        QTest::addRow("minimised, %s", way) << way << int(Qt::WindowMinimized);
        QTest::addRow("maximised and minimised, %s", way)
            << way << int(Qt::WindowMinimized | Qt::WindowMaximized);
    }
}

void HelpWindowTest::comesBackNormal() {
    QFETCH(QString, way);
    QFETCH(int, state);
    Windows windows;
    TMain& main = windows.main();
    TAboutBox& about = windows.about();
    QVERIFY(Show(main));
    auto help = [&] {
        if (way == "button") {
            QTest::mouseClick(main.sbnHelp, Qt::LeftButton);
        } else if (way == "popup") {
            main.N5->trigger();
        } else {
            main.ListView1->setFocus();
            int key = Qt::Key_F1;
            main.ListView1KeyDown(main.ListView1, key, Qt::NoModifier);
        }
    };

    help();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QRect place = about.geometry();
    about.setWindowState(Qt::WindowStates(state));
    QVERIFY(about.isMinimized());

    help();  // brings it back
    QVERIFY(about.isVisible());
    QVERIFY(!about.isMinimized());
    QVERIFY(!about.isMaximized());
    QVERIFY(about.Showing());
    QCOMPARE(about.geometry(), place);
    QVERIFY(about.windowFlags() & Qt::WindowStaysOnTopHint);

    help();  // and the next command hides it, as always
    QVERIFY(!about.isVisible());
    help();
    QVERIFY(about.Showing());
    QCOMPARE(about.geometry(), place);
}

DATACHECK_UI_TEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
