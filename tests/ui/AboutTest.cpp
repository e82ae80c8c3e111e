// SPDX-License-Identifier: GPL-3.0-or-later
// The help window and the Help command.
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tests/ui/UiTest.h"

using uitest::Show;
using uitest::Windows;

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void textAndSettings();
    void helpCommandToggles_data();
    void helpCommandToggles();
    void closes_data();
    void closes();
    void remembersPosition();
    void closingMainEndsProgram();
};

void AboutTest::textAndSettings() {
    Windows windows;
    TAboutBox& about = windows.about();
    QVERIFY(!about.isVisible());  // created hidden
    QCOMPARE(about.windowTitle(), QStringLiteral("说明"));
    // The thirteen lines, blanks and punctuation exactly.
    const QStringList lines = {
        "用法：",
        "   将需要检查的文件添加进来后按开始!",
        "",
        "状态指示：",
        "   圆圈加感叹号文件不存在。",
        "   双A表示文件格式不对等,比如缺少\"\\\"。",
        "   对号表示文件大小符合！",
        "",
        "暗含约定：",
        "   文件有问题的话,会重命名.wn表示名字错了,ws表示大",
        "小错,后面的的数字表示相差大小,如果比预计的大,则有-!",
        "",
        "设计：Quillmere",
    };
    QCOMPARE(about.Memo1->toPlainText().split('\n'), lines);
    QCOMPARE(about.size(), QSize(298, 213));
    QCOMPARE(about.minimumSize(), about.maximumSize());  // not resizable
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(about.Memo1->isReadOnly());
    QCOMPARE(about.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(about.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(about.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    about.ShowHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.Memo1->geometry(), QRect(0, 0, 298, 213));  // fills the client area
    QCOMPARE(about.Memo1->verticalScrollBar()->maximum(), 0);  // every line shows
    QTest::keyClicks(about.Memo1, "abc");
    QCOMPARE(about.Memo1->toPlainText().split('\n'), lines);  // cannot be edited
}

void AboutTest::helpCommandToggles_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("button") << "button";
    QTest::newRow("popup item") << "popup";
    QTest::newRow("handler") << "handler";
}

void AboutTest::helpCommandToggles() {
    QFETCH(QString, way);
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(Show(main));
    auto help = [&] {
        if (way == "button") {
            QTest::mouseClick(main.sbnHelp, Qt::LeftButton);
        } else if (way == "popup") {
            main.N5->trigger();
        } else {
            main.sbnHelpClick(nullptr);
        }
    };
    help();
    QVERIFY(windows.about().isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), windows.about().Memo1);
    // Also when the help window is not the active one.
    main.activateWindow();
    help();
    QVERIFY(!windows.about().isVisible());
    help();
    QVERIFY(windows.about().isVisible());
}

void AboutTest::closes_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closed");
    QTest::newRow("click in the text") << "click" << true;
    QTest::newRow("F1") << "F1" << true;
    QTest::newRow("Shift+F1") << "Shift+F1" << true;
    QTest::newRow("Ctrl+F1") << "Ctrl+F1" << true;
    QTest::newRow("frame close button") << "close" << true;
    QTest::newRow("letter") << "A" << false;
    QTest::newRow("arrow") << "Right" << false;
}

void AboutTest::closes() {
    QFETCH(QString, how);
    QFETCH(bool, closed);
    Windows windows;
    TAboutBox& about = windows.about();
    about.ShowHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    if (how == "click") {
        QTest::mouseClick(about.Memo1->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
    } else if (how == "close") {
        about.close();
    } else {
        const QKeySequence key(how);
        QTest::keyClick(about.Memo1, Qt::Key(key[0].key()), key[0].keyboardModifiers());
    }
    QCOMPARE(about.isVisible(), !closed);
    if (closed) {
        // Closing only hides: the next Help command shows the same window again.
        windows.main().sbnHelpClick(nullptr);
        QVERIFY(about.isVisible());
        QCOMPARE(about.Memo1->toPlainText().split('\n').size(), 13);
    }
}

void AboutTest::remembersPosition() {
    Windows windows;
    TAboutBox& about = windows.about();
    about.ShowHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Centred; the frame's width is known only once the window is shown.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(qAbs(about.frameGeometry().center().x() - screen.center().x()) <= 4);
    QVERIFY(qAbs(about.frameGeometry().center().y() - screen.center().y()) <= 4);
    about.move(40, 50);
    windows.main().sbnHelpClick(nullptr);  // hides
    QVERIFY(!about.isVisible());
    windows.main().sbnHelpClick(nullptr);  // shows where it was hidden, not centred
    QCOMPARE(about.pos(), QPoint(40, 50));
}

// Runs the message loop, closes `window` from inside it, and tells whether the
// loop ended by itself within a second.
static bool LoopEndsAfterClosing(QWidget& window) {
    bool timedOut = false;
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    QTimer::singleShot(1000, qApp, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(0);  // quit() would close the windows
    });
    QCoreApplication::exec();
    return !timedOut;
}

void AboutTest::closingMainEndsProgram() {
    Windows windows;
    QVERIFY(Show(windows.main()));
    windows.about().ShowHelp();
    // Closing the help window leaves the program running.
    QVERIFY(!LoopEndsAfterClosing(windows.about()));
    QVERIFY(windows.main().isVisible());
    // Closing the main window ends it, also while the help window is shown.
    windows.about().ShowHelp();
    QVERIFY(LoopEndsAfterClosing(windows.main()));
}

DATACHECK_UI_TEST_MAIN(AboutTest)
#include "AboutTest.moc"
