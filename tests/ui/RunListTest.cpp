// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the journal's runs (popup item N10): every run that renamed
// files, newest first, with its start, folders, count and whether it is
// undone; the one the user picks, and only one not yet undone, is undone
// after the same question as Ctrl+Z asks.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalRecord.h"
#include "core/journal/JournalRuns.h"
#include "tests/support/DataFiles.h"
#include "tests/ui/StateFolder.h"
#include "tests/ui/UiTest.h"

using uitest::StateFolder;
using uitest::States;
using uitest::Windows;

namespace {

// "XY-<n>.3", which Start renames to "XY-0<n>.3WN_".
QString WrongFile(const QTemporaryDir& dir, int number) {
    const QString path =
        QDir::toNativeSeparators(dir.filePath(QStringLiteral("XY-%1.3").arg(number)));
    datafiles::Write(path, {"XY", number, 3, 1, 11});
    return path;
}

QString Renamed(const QTemporaryDir& dir, int number) {
    return QDir::toNativeSeparators(dir.filePath(QStringLiteral("XY-0%1.3WN_").arg(number)));
}

// The start times of the journal's runs, oldest first, in local time as the
// window shows them.
QStringList RunStarts(const QString& stateFolder) {
    datacheck::Reason error;
    const auto text = datacheck::ReadJournalFile(
        QDir(stateFolder).filePath("datacheck/journal.jsonl").toStdString(), error);
    QStringList starts;
    for (const datacheck::JournalRecord& record : datacheck::DecodeJournal(text.value_or(""))) {
        if (record.kind == datacheck::JournalRecord::Kind::Start) {
            starts << QDateTime::fromString(QString::fromStdString(record.time), Qt::ISODateWithMs)
                          .toLocalTime()
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
    }
    return starts;
}

// Two Starts that each renamed one file of their own folder, in this order.
struct TwoRuns {
    QTemporaryDir state;
    QTemporaryDir first;
    QTemporaryDir second;
    StateFolder folder{state.path()};
    QString firstFile;
    QString secondFile;

    void Make(TMain& main) {
        firstFile = WrongFile(first, 21);
        secondFile = WrongFile(second, 22);
        main.Items().Append({firstFile});
        main.sbnStartClick(nullptr);
        main.Items().Clear();
        main.Items().Append({secondFile});
        main.sbnStartClick(nullptr);
    }
};

}  // namespace

class RunListTest : public QObject {
    Q_OBJECT
private slots:
    void picksAnyRunAfterTheLatestWasUndone();
    void runsUndoneCannotBePicked();
    void cancelOrNoUndoesNothing_data();
    void cancelOrNoUndoesNothing();
    void noRunsOrAnUnreadableJournal();
};

void RunListTest::picksAnyRunAfterTheLatestWasUndone() {
    Windows windows;
    TMain& main = windows.main();
    TwoRuns runs;
    runs.Make(main);
    QVERIFY(QFileInfo::exists(Renamed(runs.first, 21)));
    QVERIFY(QFileInfo::exists(Renamed(runs.second, 22)));

    // Ctrl+Z takes the latest run.
    MessageDialog::SetNextAnswer(QMessageBox::Yes);
    QTest::keyClick(main.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(QFileInfo::exists(runs.secondFile));
    QVERIFY(QFileInfo::exists(Renamed(runs.first, 21)));
    const QStringList starts = RunStarts(runs.state.path());
    QCOMPARE(starts.size(), 3);  // the two runs, then the undo

    // The list: the undo, the second run (undone), the first (not undone).
    MessageDialog::ClearShown();
    RunListDialog::QueueChoice(2);
    MessageDialog::SetNextAnswer(QMessageBox::Yes);
    main.N10->trigger();
    QCOMPARE(RunListDialog::Shown().size(), 1);
    const QString firstFolder = QDir::toNativeSeparators(runs.first.path());
    const QString secondFolder = QDir::toNativeSeparators(runs.second.path());
    QCOMPARE(RunListDialog::Shown()[0],
             (QList<QStringList>{{starts[2], secondFolder, "1", QStringLiteral("撤销")},
                                 {starts[1], secondFolder, "1", QStringLiteral("已撤销")},
                                 {starts[0], firstFolder, "1", QStringLiteral("未撤销")}}));
    const QStringList shown = MessageDialog::Shown();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[0].contains(starts[0]) && shown[0].contains(firstFolder), qPrintable(shown[0]));
    QCOMPARE(shown[1], QStringLiteral("已有 1 个文件改回了原来的名字。"));
    QVERIFY(QFileInfo::exists(runs.firstFile));
    QVERIFY(!QFileInfo::exists(Renamed(runs.first, 21)));

    // Now the first run is undone too, and a plain undo has nothing left.
    RunListDialog::ClearShown();
    main.N10->trigger();
    QCOMPARE(RunListDialog::Shown().size(), 1);
    QCOMPARE(RunListDialog::Shown()[0].size(), 4);
    QCOMPARE(RunListDialog::Shown()[0][3].back(), QStringLiteral("已撤销"));
    QCOMPARE(RunListDialog::Shown()[0][2].back(), QStringLiteral("已撤销"));
}

void RunListTest::runsUndoneCannotBePicked() {
    Windows windows;
    TMain& main = windows.main();
    TwoRuns runs;
    runs.Make(main);
    MessageDialog::SetNextAnswer(QMessageBox::Yes);
    main.N6->trigger();  // the second run
    QVERIFY(QFileInfo::exists(runs.secondFile));
    const qint64 journalSize =
        QFileInfo(QDir(runs.state.path()).filePath("datacheck/journal.jsonl")).size();

    MessageDialog::ClearShown();
    RunListDialog::QueueChoice(1);  // the second run, undone already
    main.N10->trigger();
    QCOMPARE(MessageDialog::Shown(), QStringList());
    QVERIFY(QFileInfo::exists(runs.secondFile));
    QVERIFY(QFileInfo::exists(Renamed(runs.first, 21)));
    QCOMPARE(QFileInfo(QDir(runs.state.path()).filePath("datacheck/journal.jsonl")).size(),
             journalSize);

    // The dialog itself offers the newest run not undone, and its undo button
    // refuses a row undone.
    std::vector<datacheck::JournalRun> listed{
        {"u", "2026-12-15T16:05:39.100Z", 1, {"/a"}, "r", false},
        {"r", "2026-12-15T16:00:00.000Z", 1, {"/a"}, {}, true},
        {"q", "2026-12-15T15:00:00.000Z", 2, {"/b"}, {}, false}};
    RunListDialog dialog(listed, &main);
    QCOMPARE(dialog.Chosen(), std::optional<std::size_t>(2));  // no undo, not undone
    dialog.Runs()->clearSelection();
    dialog.Runs()->topLevelItem(0)->setSelected(true);
    QCOMPARE(dialog.Chosen(), std::optional<std::size_t>(0));  // an undo can be undone
    dialog.Runs()->clearSelection();
    dialog.Runs()->topLevelItem(1)->setSelected(true);
    QCOMPARE(dialog.Chosen(), std::nullopt);
    dialog.Runs()->topLevelItem(2)->setSelected(true);
    QCOMPARE(dialog.Chosen(), std::optional<std::size_t>(2));
    // A dialog whose runs are all undone offers none.
    std::vector<datacheck::JournalRun> undone{listed[1]};
    RunListDialog none(undone, &main);
    QCOMPARE(none.Chosen(), std::nullopt);
}

void RunListTest::cancelOrNoUndoesNothing_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("list cancelled") << true;
    QTest::newRow("question answered No") << false;
}

void RunListTest::cancelOrNoUndoesNothing() {
    QFETCH(bool, cancel);
    Windows windows;
    TMain& main = windows.main();
    TwoRuns runs;
    runs.Make(main);
    MessageDialog::ClearShown();
    if (cancel) {
        RunListDialog::QueueChoice(std::nullopt);
    } else {
        RunListDialog::QueueChoice(1);
        MessageDialog::SetNextAnswer(QMessageBox::No);
    }
    main.N10->trigger();
    QCOMPARE(MessageDialog::Shown().size(), cancel ? 0 : 1);
    QVERIFY(QFileInfo::exists(Renamed(runs.first, 21)));
    QVERIFY(QFileInfo::exists(Renamed(runs.second, 22)));
    QCOMPARE(RunStarts(runs.state.path()).size(), 2);  // no undo written down
}

void RunListTest::noRunsOrAnUnreadableJournal() {
    Windows windows;
    TMain& main = windows.main();
    {
        QTemporaryDir state;
        StateFolder folder(state.path());
        main.N10->trigger();
        QCOMPARE(
            MessageDialog::Shown(),
            QStringList{QStringLiteral("改名记录里没有改过文件名的运行，没有可以撤销的改名。")});
        QCOMPARE(RunListDialog::Shown().size(), 0);
    }
    {
        QTemporaryDir state;
        StateFolder folder(state.path());
        QVERIFY(QDir(state.path()).mkpath("datacheck/journal.jsonl"));  // a folder, no file
        MessageDialog::ClearShown();
        main.N10->trigger();
        QCOMPARE(MessageDialog::Shown().size(), 1);
        QVERIFY2(MessageDialog::Shown()[0].startsWith(QStringLiteral("无法读改名记录（")),
                 qPrintable(MessageDialog::Shown()[0]));
        QCOMPARE(RunListDialog::Shown().size(), 0);
    }
}

DATACHECK_UI_TEST_MAIN(RunListTest)
#include "RunListTest.moc"
