// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the popup menu's later commands (the list of runs, the save
// and the folder dialog) open wholly on the main window's screen, buttons
// included; run again at scale 2 on a 1024 x 768 screen, where their own
// sizes would not fit.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "tests/support/DataFiles.h"
#include "tests/ui/StateFolder.h"
#include "tests/ui/UiTest.h"

using uitest::StateFolder;
using uitest::Windows;

namespace {

struct Opened {
    QString title;
    QRect frame;
    bool buttonsInside = false;
};

// Runs `command`, which opens a modal dialog; takes the dialog's place as it
// shows, then closes it. The command may read the journal off the window's
// thread first, so the dialog is looked for until it is there.
Opened OpenAndClose(TMain& main, const QRect& area, const std::function<void()>& command) {
    Opened opened;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &main, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            return;
        }
        poll.stop();
        if (QTest::qWaitForWindowExposed(dialog)) {
            opened.title = dialog->windowTitle();
            opened.frame = dialog->frameGeometry();
            opened.buttonsInside = true;
            for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
                const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
                opened.buttonsInside =
                    opened.buttonsInside && (!button->isVisible() || area.contains(onScreen));
            }
        }
        dialog->close();
    });
    poll.start();
    command();
    return opened;
}

}  // namespace

class DialogPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void newDialogsOpenOnScreen();
};

void DialogPlacementTest::newDialogsOpenOnScreen() {
    QTemporaryDir state;
    StateFolder folder(state.path());
    QTemporaryDir dir;
    const QString wrong = QDir::toNativeSeparators(dir.filePath(QStringLiteral("XY-51.3")));
    QVERIFY(datafiles::Write(wrong, {"XY", 51, 3, 1, 11}));
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    main.Items().Append({wrong});
    main.sbnStartClick(nullptr);  // a run in the journal, results to save
    const QRect area = main.screen()->availableGeometry();
    FileChoice::SetAnswersOnly(false);
    RunListDialog::SetAnswersOnly(false);
    const std::function<void()> commands[] = {[&] { main.N10Click(nullptr); },
                                              [&] { main.N7Click(nullptr); },
                                              [&] { main.N9Click(nullptr); }};
    const QString titles[] = {QStringLiteral("改名记录里的运行"), QStringLiteral("保存结果"),
                              QStringLiteral("增加文件夹里的文件")};
    for (int i = 0; i < 3; ++i) {
        const Opened opened = OpenAndClose(main, area, commands[i]);
        qInfo("%s at %d,%d, %dx%d on %dx%d", qPrintable(opened.title), opened.frame.x(),
              opened.frame.y(), opened.frame.width(), opened.frame.height(), area.width(),
              area.height());
        QCOMPARE(opened.title, titles[i]);
        QVERIFY(area.contains(opened.frame));
        QVERIFY(opened.buttonsInside);
    }
    QCOMPARE(MessageDialog::Shown(), QStringList());
}

DATACHECK_UI_TEST_MAIN(DialogPlacementTest)
#include "DialogPlacementTest.moc"
