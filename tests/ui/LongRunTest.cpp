// SPDX-License-Identifier: GPL-3.0-or-later
// A Start that takes long: the window answers and shows how far the run is,
// the list cannot be edited meanwhile, and the run ends as a short one would.
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <thread>

#include "tests/support/DataFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/UiTest.h"

using uitest::Captions;
using uitest::kCaption;
using uitest::States;
using uitest::Windows;

namespace {

// The native file system, with each rename taking a while: renames happen on
// the run's own thread, one per failed file.
class SlowRenames final : public datacheck::test::ForwardingFileSystem {
public:
    explicit SlowRenames(std::chrono::milliseconds wait) : wait_(wait) {}
    datacheck::RenameResult RenameNoReplace(const std::string& from,
                                            const std::string& to) override {
        std::this_thread::sleep_for(wait_);
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }

private:
    std::chrono::milliseconds wait_;
};

// `count` entries in a fresh folder: every third file has a wrong size (it
// fails and is renamed), every fifth entry is missing, the others pass.
QStringList MakeEntries(const QTemporaryDir& dir, int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const datafiles::Header header{"XY", 1000 + i, 3, 1, 11};
        const QString path = dir.filePath(datafiles::ExpectedName(header));
        if (i % 5 != 4) {
            datafiles::Write(path, header, i % 3 == 0 ? 1 : 0);
        }
        paths << path;
    }
    return paths;
}

QStringList Relative(QStringList paths, const QTemporaryDir& dir) {
    for (QString& path : paths) {
        path = QDir(dir.path()).relativeFilePath(path);
    }
    return paths;
}

QStringList Files(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

QProgressBar* Bar(TMain& main) {
    return main.ListView1->findChild<QProgressBar*>(QStringLiteral("RunProgress"));
}

// Tries every way of editing the list: the commands, their keys and a drop.
void TryToEdit(TMain& main) {
    main.ListView1->selectAll();
    main.sbnDeleteClick(nullptr);
    QTest::keyClick(main.ListView1, Qt::Key_Delete);
    main.SpeedButton1Click(nullptr);
    main.OpenDialog1->QueueAnswer(QStringList{QStringLiteral("/added")});
    main.sbnAddClick(nullptr);
    main.sbnStartClick(nullptr);
    QTest::keyClick(main.ListView1, Qt::Key_Return);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/dropped"))});
    QDropEvent drop(QPointF(20, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &drop);
}

}  // namespace

class LongRunTest : public QObject {
    Q_OBJECT
private slots:
    void longRunShowsProgressAndKeepsTheList();
    void shortRunShowsNoProgress();
};

void LongRunTest::longRunShowsProgressAndKeepsTheList() {
    constexpr int kEntries = 240;  // 64 renames of 20 ms: over a second
    // What the same run gives at full speed.
    QStringList quickCaptions;
    QString quickStates;
    QString quickTitle;
    QStringList quickFiles;
    {
        QTemporaryDir quickDir;
        Windows quickWindows;
        TMain& quick = quickWindows.main();
        quick.Items().Append(MakeEntries(quickDir, kEntries));
        quick.sbnStartClick(nullptr);
        quickCaptions = Relative(Captions(quick), quickDir);
        quickStates = States(quick);
        quickTitle = quick.windowTitle();
        quickFiles = Files(quickDir);
    }
    QCOMPARE(quickTitle, kCaption + QStringLiteral("   64个文件有问题!"));

    QTemporaryDir dir;
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    SlowRenames files(std::chrono::milliseconds(20));
    main.SetFileSystem(&files);
    main.Items().Append(MakeEntries(dir, kEntries));
    bool probed = false;
    // Comes during the run, which lets the window take its events.
    QTimer::singleShot(700, &main, [&] {
        probed = true;
        QVERIFY(main.Running());
        QProgressBar* bar = Bar(main);
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), kEntries);
        QVERIFY(bar->value() > 0 && bar->value() < kEntries);
        TryToEdit(main);
        QCOMPARE(main.Items().Count(), kEntries);
        QCOMPARE(main.windowTitle(), kCaption);
    });
    main.sbnStartClick(nullptr);
    QVERIFY(probed);

    QCOMPARE(Relative(Captions(main), dir), quickCaptions);
    QCOMPARE(States(main), quickStates);
    QCOMPARE(main.windowTitle(), quickTitle);
    QCOMPARE(Files(dir), quickFiles);
    QVERIFY(!main.Running());
    QVERIFY(!Bar(main));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(main.Items().Count(), kEntries);
}

void LongRunTest::shortRunShowsNoProgress() {
    QTemporaryDir dir;
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(MakeEntries(dir, 10));
    main.sbnStartClick(nullptr);
    QVERIFY(!Bar(main));
    QCOMPARE(States(main), QStringLiteral("2 2 2 0 1 0 0 0 0 1"));
    // After the run the list can be edited again.
    main.SpeedButton1Click(nullptr);
    QCOMPARE(main.Items().Count(), 0);
}

DATACHECK_UI_TEST_MAIN(LongRunTest)
#include "LongRunTest.moc"
