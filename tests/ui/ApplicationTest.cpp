// SPDX-License-Identifier: GPL-3.0-or-later
// The application's exceptions: the standard text of their message, and one
// thrown in a command or an event handler shown while the program goes on.
#include <QTest>

#include <stdexcept>

#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/UiTest.h"

using uitest::Folder;
using uitest::kCaption;
using uitest::States;
using uitest::Windows;

namespace {

// The native file system, except that renaming a file in a folder named
// "boom" throws.
class ThrowingFileSystem final : public datacheck::test::ForwardingFileSystem {
public:
    // Only renames are overridden, so the checks before a rename run as usual and the exception
    // rises in the middle of a run.
    datacheck::RenameResult RenameNoReplace(const std::string& from,
                                            const std::string& to) override {
        // Both separators are tried because native paths use "\\" on Windows. The separators on
        // either side keep a file or folder whose name merely contains "boom" from matching.
        if (from.find("/boom/") != std::string::npos ||
            from.find("\\boom\\") != std::string::npos) {
            throw std::runtime_error("磁盘错误");
        }
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }
};

}  // namespace

// QtTest runs the private slots in the order declared, and exceptionText once for each row of
// exceptionText_data.
class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void exceptionText_data();
    void exceptionText();
    void exceptionInCommandIsShown();
    void exceptionInEventIsCaughtByNotify();
};

// The rows fit one rule: a full stop is added when the last character sorts after '.' in character
// order. So "a/" gains one, as '/' comes just after '.', while "a-" and "Disk full!" stay as they
// are. The added stop is the ASCII one even after Chinese, and an empty message stays empty.
void ApplicationTest::exceptionText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Disk full"
                            << "Disk full.";
    QTest::newRow("full stop") << "Disk full."
                               << "Disk full.";
    QTest::newRow("exclamation mark") << "Disk full!"
                                      << "Disk full!";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("digit") << "error 5"
                           << "error 5.";
    QTest::newRow("Chinese") << "磁盘错误"
                             << "磁盘错误.";
    QTest::newRow("empty") << ""
                           << "";
}

void ApplicationTest::exceptionText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(StandardExceptionText(message), shown);
}

void ApplicationTest::exceptionInCommandIsShown() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    ThrowingFileSystem files;
    main.SetFileSystem(&files);
    // Three entries, so that the states tell apart what came before the exception, the entry that
    // raised it and what was never reached.
    main.Items().Append(folder.Paths("P1 boom/F2 P3"));
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);
    QCOMPARE(windows.exceptions.size(), std::size_t(1));
    QCOMPARE(windows.exceptions[0].caption, uitest::kTitle);
    QCOMPARE(windows.exceptions[0].text, QStringLiteral("磁盘错误."));
    // The run ended at the entry: it stays missing, the rest as they were.
    QCOMPARE(States(main), QStringLiteral("0 1 -1"));
    QCOMPARE(main.windowTitle(), kCaption);
    // An override cursor covers the whole application until it is restored, so one left behind by
    // the exception would outlast the run.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The loop goes on: the window still works.
    main.SetFileSystem(nullptr);
    // The entry that threw gets another path. The new run also reaches the third entry, left at -1
    // before, so all three end at 0.
    main.Items().SetCaption(1, folder.Path("P2"));
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);
    QCOMPARE(States(main), QStringLiteral("0 0 0"));
}

namespace {
// Throws for QEvent::User alone; other events go to QObject, which needs them for its own work.
class Thrower final : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("thrown by an event handler");
        }
        return QObject::event(event);
    }
};
}  // namespace

void ApplicationTest::exceptionInEventIsCaughtByNotify() {
    Windows windows;
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent delivers at once through the application's notify, so the event can live on the
    // stack. A result of false, with no exception reaching this line, shows that notify caught it.
    QCOMPARE(QApplication::sendEvent(&thrower, &event), false);
    QCOMPARE(windows.exceptions.size(), std::size_t(1));
    QCOMPARE(windows.exceptions[0].text, QStringLiteral("thrown by an event handler."));
}

DATACHECK_UI_TEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
