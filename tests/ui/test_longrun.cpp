// A Start that takes long: the window answers and shows how far the run is,
// the list cannot be edited meanwhile, and the run ends as a short one would.
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "UiTest.h"

using uitest::Captions;
using uitest::kCaption;
using uitest::States;
using uitest::Windows;

namespace {

// Entries "/eN" pass, "/eNf" fail, "/eNm" are missing; each existence test
// waits a little, and one turn lets the test look at the window mid-run.
class SlowChecker final : public datacheck::FileChecker {
public:
    SlowChecker(std::chrono::milliseconds wait, int probeAt, std::function<void()> probe)
        : wait_(wait), probeAt_(probeAt), probe_(std::move(probe)) {}
    bool Exists(const std::string& path) override {
        std::this_thread::sleep_for(wait_);
        if (turns_++ == probeAt_ && probe_) {
            probe_();
        }
        return !path.ends_with('m');
    }
    bool Verify(const std::string& path) override { return !path.ends_with('f'); }

private:
    std::chrono::milliseconds wait_;
    int probeAt_;
    std::function<void()> probe_;
    int turns_ = 0;
};

QStringList Entries(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << QStringLiteral("/e%1%2").arg(i).arg(i % 7 == 3 ? "f" : i % 5 == 1 ? "m" : "");
    }
    return paths;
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

class TestLongRun : public QObject {
    Q_OBJECT
private slots:
    void longRunShowsProgressAndKeepsTheList();
    void shortRunShowsNoProgress();
};

void TestLongRun::longRunShowsProgressAndKeepsTheList() {
    constexpr int kEntries = 200;
    // What the same run gives without waiting.
    QStringList expectedCaptions;
    QString expectedStates;
    QString expectedTitle;
    {
        Windows windows;
        SlowChecker quick(std::chrono::milliseconds(0), -1, {});
        windows.main().SetFileChecker(&quick);
        windows.main().Items().Append(Entries(kEntries));
        windows.main().sbnStartClick(nullptr);
        expectedCaptions = Captions(windows.main());
        expectedStates = States(windows.main());
        expectedTitle = windows.main().windowTitle();
    }
    QCOMPARE(expectedTitle, kCaption + QStringLiteral("   29个文件有问题!"));

    Windows windows;
    TMain& main = windows.main();
    uitest::Show(main);
    bool probed = false;
    // 4 ms a turn: turn 150 comes well after the first half second.
    SlowChecker slow(std::chrono::milliseconds(4), 150, [&] {
        probed = true;
        QVERIFY(main.Running());
        QProgressBar* bar = Bar(main);
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), kEntries);
        QVERIFY(bar->value() > 0 && bar->value() <= 150);
        TryToEdit(main);
        QCOMPARE(main.Items().Count(), kEntries);
        QVERIFY(!main.close());  // waits for the run's end
        QVERIFY(main.isVisible());
        QCOMPARE(main.windowTitle(), kCaption);
    });
    main.SetFileChecker(&slow);
    main.Items().Append(Entries(kEntries));
    main.sbnStartClick(nullptr);
    QVERIFY(probed);

    QCOMPARE(Captions(main), expectedCaptions);
    QCOMPARE(States(main), expectedStates);
    QCOMPARE(main.windowTitle(), expectedTitle);
    QVERIFY(!main.Running());
    QVERIFY(!Bar(main));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The close asked for during the run comes now.
    QTRY_VERIFY(!main.isVisible());
    QCOMPARE(Captions(main), expectedCaptions);
}

void TestLongRun::shortRunShowsNoProgress() {
    Windows windows;
    TMain& main = windows.main();
    bool probed = false;
    SlowChecker quick(std::chrono::milliseconds(0), 5, [&] {
        probed = true;
        QVERIFY(!Bar(main));
        // Edits are refused during any run, however short.
        TryToEdit(main);
        QCOMPARE(main.Items().Count(), 10);
    });
    main.SetFileChecker(&quick);
    main.Items().Append(Entries(10));
    main.sbnStartClick(nullptr);
    QVERIFY(probed);
    QCOMPARE(States(main), QStringLiteral("2 1 0 0 0 0 1 0 0 0"));
    // Afterwards the list can be edited again.
    main.SpeedButton1Click(nullptr);
    QCOMPARE(main.Items().Count(), 0);
}

DATACHECK_UI_TEST_MAIN(TestLongRun)
#include "test_longrun.moc"
