// SPDX-License-Identifier: GPL-3.0-or-later
// A Start whose window falls behind: the run waits for the window rather than
// piling its changes up, and still ends with every entry's status, and Esc
// still stops it after the file at hand.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/DataFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/UiTest.h"
#include "ui/BackgroundRun.h"

using uitest::CaptionAfterFailures;
using uitest::States;
using uitest::Windows;

namespace {

// Missing entries enough for more than twice the changes that may wait for
// the window (four each: the turn, two statuses and why it is missing).
constexpr int kMissing = static_cast<int>(kRunChangesWaiting / 2) + 1000;

// The native file system, counting renames (made on the run's thread) and
// calling `atFirst` on the run's thread at the first, before it is made.
class CountRenames final : public datacheck::test::ForwardingFileSystem {
public:
    explicit CountRenames(std::function<void()> atFirst) : atFirst_(std::move(atFirst)) {}
    datacheck::RenameResult RenameNoReplace(const std::string& from,
                                            const std::string& to) override {
        if (renames_ == 0) {
            atFirst_();
        }
        const datacheck::RenameResult result = ForwardingFileSystem::RenameNoReplace(from, to);
        ++renames_;
        return result;
    }
    int Renames() const { return renames_; }

private:
    std::function<void()> atFirst_;
    std::atomic<int> renames_ = 0;
};

// A failed file (one byte too many), kMissing missing entries, a failed file.
QStringList MakeEntries(const QTemporaryDir& dir) {
    QStringList paths;
    const auto failed = [&](int number) {
        const datafiles::Header header{"XY", number, 3, 1, 11};
        const QString path =
            QDir::toNativeSeparators(dir.filePath(datafiles::ExpectedName(header)));
        datafiles::Write(path, header, 1);
        paths << path;
    };
    failed(1000);
    for (int i = 0; i < kMissing; ++i) {
        paths << QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing-%1").arg(i)));
    }
    failed(1001);
    return paths;
}

// Holds the window's thread up, from the event it is posted as, until
// `enough` is true or `most` has passed; then calls `then` there.
void HoldWindowUp(std::function<bool()> enough, std::chrono::milliseconds most,
                  std::function<void()> then) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [enough = std::move(enough), most, then = std::move(then)] {
            const auto until = std::chrono::steady_clock::now() + most;
            while (!enough() && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            then();
        },
        Qt::QueuedConnection);
}

// What a run over MakeEntries shows once it has ended after `reached` entries.
QString StatesAfter(int reached, int count) {
    QStringList states;
    for (int i = 0; i < count; ++i) {
        states << (i >= reached ? QStringLiteral("-1")
                   : i == 0     ? QStringLiteral("2")
                                : QStringLiteral("1"));
    }
    return states.join(' ');
}

}  // namespace

class SlowWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theRunWaitsForTheWindowAndEnds();
    void escStopsARunThatWaitsForTheWindow();
};

void SlowWindowTest::theRunWaitsForTheWindowAndEnds() {
    QTemporaryDir dir;
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    const QStringList paths = MakeEntries(dir);
    main.Items().Append(paths);
    // From the first rename on, the window's thread is held up until the
    // second rename (at the last entry) or for a second and a half: the run
    // must not get there meanwhile, since its changes cannot all wait.
    bool lastRenamedWhileHeld = false;
    CountRenames* files = nullptr;
    CountRenames counting([&] {
        HoldWindowUp([&] { return files->Renames() >= 2; }, std::chrono::milliseconds(1500),
                     [&] { lastRenamedWhileHeld = files->Renames() >= 2; });
    });
    files = &counting;
    main.SetFileSystem(files);
    main.sbnStartClick(nullptr);

    QVERIFY(!main.Running());
    QVERIFY(!lastRenamedWhileHeld);
    QCOMPARE(files->Renames(), 2);
    // Both failed entries at the top, every missing one below them.
    QCOMPARE(QFileInfo(main.Items().Caption(1)).fileName(), QFileInfo(paths.back()).fileName());
    QCOMPARE(States(main).left(8), QStringLiteral("2 2 1 1 "));
    QVERIFY(!States(main).contains(QStringLiteral("-1")));
    QVERIFY(!States(main).contains(QStringLiteral("0")));
    QCOMPARE(main.windowTitle(), CaptionAfterFailures(2));
}

void SlowWindowTest::escStopsARunThatWaitsForTheWindow() {
    QTemporaryDir dir;
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    const QStringList paths = MakeEntries(dir);
    main.Items().Append(paths);
    // The window is held up from the first rename for a while, so that the
    // run fills what may wait and waits; then Esc.
    CountRenames files([&] {
        HoldWindowUp([] { return false; }, std::chrono::milliseconds(300),
                     [&] {
                         QVERIFY(main.Running());
                         QTest::keyClick(main.ListView1, Qt::Key_Escape);
                     });
    });
    main.SetFileSystem(&files);
    main.sbnStartClick(nullptr);

    QVERIFY(!main.Running());
    QCOMPARE(files.Renames(), 1);  // the last file keeps its name
    QVERIFY(QFileInfo::exists(paths.back()));
    int reached = 0;
    while (reached < main.Items().Count() && main.Items().StateIndex(reached) >= 0) {
        ++reached;
    }
    QVERIFY(reached > 1);
    QVERIFY(reached < main.Items().Count());
    QCOMPARE(States(main), StatesAfter(reached, main.Items().Count()));
    QCOMPARE(main.windowTitle(), CaptionAfterFailures(1));
}

DATACHECK_UI_TEST_MAIN(SlowWindowTest)
#include "SlowWindowTest.moc"
