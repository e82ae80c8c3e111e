// SPDX-License-Identifier: GPL-3.0-or-later
// Esc anywhere in the main window, or closing it, stops a running Start after
// the file at hand: what was done stays done, the failed entries found so far
// are at the top and counted in the caption, the entries not reached lose
// their status, and the files not reached keep their names.
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

#include "tests/support/DataFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/UiTest.h"

using uitest::CaptionAfterFailures;
using uitest::States;
using uitest::Windows;

namespace {

// The native file system, calling `action` at the n-th rename, before it is
// made. Renames are made on the run's own thread; the action runs on the
// window's, as the user's key or click would, while the rename waits for it.
class ActionAtRename final : public datacheck::test::ForwardingFileSystem {
public:
    ActionAtRename(int n, std::function<void()> action) : n_(n), action_(std::move(action)) {}
    datacheck::RenameResult RenameNoReplace(const std::string& from,
                                            const std::string& to) override {
        if (++renames_ == n_) {
            uitest::OnWindowThread(action_);
        }
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }

private:
    int n_;
    int renames_ = 0;
    std::function<void()> action_;
};

// Entries from a pattern, one letter each: P a file that passes, F one whose
// size is wrong (it fails and is renamed), M a missing file. Entry i is named
// by its number, 1000 + i.
QStringList MakeEntries(const QTemporaryDir& dir, const QString& pattern) {
    QStringList paths;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const datafiles::Header header{"XY", 1000 + static_cast<int>(i), 3, 1, 11};
        const QString path = dir.filePath(datafiles::ExpectedName(header));
        if (pattern[i] != 'M') {
            datafiles::Write(path, header, pattern[i] == 'F' ? 1 : 0);
        }
        paths << path;
    }
    return paths;
}

// The entries' numbers (i of 1000 + i), top to bottom, as "1 0 2".
QString Order(TMain& main) {
    QStringList order;
    for (int i = 0; i < main.Items().Count(); ++i) {
        const QString name = QFileInfo(main.Items().Caption(i)).completeBaseName();
        order << QString::number(name.mid(3).toInt() - 1000);
    }
    return order.join(' ');
}

// Which entries' files bear their names still, as "0 2 4".
QString FilesInPlace(const QStringList& paths) {
    QStringList inPlace;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (QFileInfo::exists(paths[i])) {
            inPlace << QString::number(i);
        }
    }
    return inPlace.join(' ');
}

QWidget* Part(TMain& main, const QString& name) {
    if (name == QStringLiteral("Main")) {
        return &main;
    }
    return main.findChild<QWidget*>(name);
}

}  // namespace

class StopRunTest : public QObject {
    Q_OBJECT
private slots:
    void escStopsAfterTheFileAtHand_data();
    void escStopsAfterTheFileAtHand();
    void closeStopsTheRunAndCloses();
    void escWithoutARunChangesNothing();
};

void StopRunTest::escStopsAfterTheFileAtHand_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("escAtRename");  // Esc while the n-th failed file is renamed
    QTest::addColumn<QString>("part");     // the part of the window that takes the key
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("failed");
    QTest::addColumn<QString>("inPlace");

    QTest::newRow("list, first rename") << "PFPFM" << 1 << "ListView1"
                                        << "1 0 2 3 4"
                                        << "2 0 -1 -1 -1" << 1 << "0 2 3";
    QTest::newRow("edit box, second rename") << "FMFPF" << 2 << "Edit1"
                                             << "0 2 1 3 4"
                                             << "2 2 1 -1 -1" << 2 << "3 4";
    QTest::newRow("Start button, last entry") << "PPF" << 1 << "sbnStart"
                                              << "2 1 0"
                                              << "2 0 0" << 1 << "0 1";
    QTest::newRow("window itself, third of four renames") << "FFPFPF" << 3 << "Main"
                                                          << "0 1 3 2 4 5"
                                                          << "2 2 2 0 -1 -1" << 3 << "2 4 5";
}

void StopRunTest::escStopsAfterTheFileAtHand() {
    QFETCH(QString, pattern);
    QFETCH(int, escAtRename);
    QFETCH(QString, part);
    QFETCH(QString, order);
    QFETCH(QString, states);
    QFETCH(int, failed);
    QFETCH(QString, inPlace);
    QTemporaryDir dir;
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    const QStringList paths = MakeEntries(dir, pattern);
    main.Items().Append(paths);
    // An earlier run's statuses: the entries not reached must not keep them.
    for (int i = 0; i < main.Items().Count(); ++i) {
        main.Items().SetStateIndex(i, 0);
    }
    QWidget* target = Part(main, part);
    QVERIFY(target);
    ActionAtRename files(escAtRename, [&] {
        QVERIFY(main.Running());
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(main.StopRequested());
    });
    main.SetFileSystem(&files);
    main.sbnStartClick(nullptr);

    QVERIFY(!main.Running());
    QCOMPARE(Order(main), order);
    QCOMPARE(States(main), states);
    QCOMPARE(main.windowTitle(), CaptionAfterFailures(failed));
    QCOMPARE(FilesInPlace(paths), inPlace);
    QVERIFY(!main.ListView1->findChild<QProgressBar*>());
    QVERIFY(main.isVisible());
    // The next Start runs to the end again.
    main.SetFileSystem(nullptr);
    main.sbnStartClick(nullptr);
    QVERIFY(!States(main).contains(QStringLiteral("-1")));
}

void StopRunTest::closeStopsTheRunAndCloses() {
    QTemporaryDir dir;
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    const QStringList paths = MakeEntries(dir, QStringLiteral("PFPFPF"));
    main.Items().Append(paths);
    bool closed = true;
    ActionAtRename files(1, [&] { closed = main.close(); });
    main.SetFileSystem(&files);
    main.sbnStartClick(nullptr);

    QVERIFY(!closed);  // not during the run, which ended after the file at hand
    QCOMPARE(Order(main), QStringLiteral("1 0 2 3 4 5"));
    QCOMPARE(States(main), QStringLiteral("2 0 -1 -1 -1 -1"));
    QCOMPARE(FilesInPlace(paths), QStringLiteral("0 2 3 4 5"));
    QTRY_VERIFY(!main.isVisible());  // and then at once
}

void StopRunTest::escWithoutARunChangesNothing() {
    QTemporaryDir dir;
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    const QStringList paths = MakeEntries(dir, QStringLiteral("PF"));
    main.Items().Append(paths);
    QTest::keyClick(main.ListView1, Qt::Key_Escape);
    QVERIFY(!main.StopRequested());
    main.sbnStartClick(nullptr);  // a run after it is not stopped
    QCOMPARE(States(main), QStringLiteral("2 0"));
}

DATACHECK_UI_TEST_MAIN(StopRunTest)
#include "StopRunTest.moc"
