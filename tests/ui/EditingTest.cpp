// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the list on the main window: dropped files, Delete, Clear and the list's keys.
#include <QAbstractItemModelTester>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/DataFiles.h"
#include "tests/ui/UiTest.h"
#include "ui/FailureNote.h"
#include "ui/PathCaption.h"

using uitest::Captions;
using uitest::kCaption;
using uitest::Show;
using uitest::States;
using uitest::Windows;

namespace {

// Five entries "/e0" to "/e4" with statuses 0, 1, 2, 0, 1.
void FiveEntries(TMain& main) {
    main.Items().Append({"/e0", "/e1", "/e2", "/e3", "/e4"});
    for (int i = 0; i < 5; ++i) {
        main.Items().SetStateIndex(i, i % 3);
    }
}

// Adds to the selection that is already there, since no Clear flag is given; the rows may come in
// any order.
void Select(TMain& main, const QList<int>& rows) {
    for (int row : rows) {
        main.ListView1->selectionModel()->select(
            main.Items().index(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Sends a drag over the window and drops it there, as the platform does for a
// drop anywhere on it (its parts pass drops on to it).
bool Drop(TMain& main, QMimeData& data, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &enter);
    // Qt delivers a drop only after an accepted drag, but here it is sent whatever became of
    // `enter`. Callers can thus also check that a refused drop adds nothing to the list.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

}  // namespace

class EditingTest : public QObject {
    Q_OBJECT
private slots:
    void drops_data();
    void drops();
    void dropsReachTheWindowAnywhere();
    void dropKeepsLongPaths();
    void deleteCommand_data();
    void deleteCommand();
    void deleteScattered_data();
    void deleteScattered();
    void clearCommand();
    void notesFollowTheirEntries();
    void notesComeAfterTheEntries();
    void aReportsNoteGoesWithTheReport();
    void keys_data();
    void keys();
    void f1TogglesHelp();
    void enterOnEmptyListRunsAdd();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
};

void EditingTest::drops_data() {
    QTest::addColumn<QStringList>("urls");      // "text:..." makes a plain-text drop
    QTest::addColumn<QStringList>("appended");  // relative to the temporary folder
    QTest::newRow("three files in order")
        << QStringList{"c.dat", "a.dat", "b.dat"} << QStringList{"c.dat", "a.dat", "b.dat"};
    // "old.dat" is in the list before the drop, so this row expects it twice: paths are not
    // compared with those already there.
    QTest::newRow("duplicate") << QStringList{"old.dat"} << QStringList{"old.dat"};
    // The slash at the end of the dropped path does not get into the caption.
    QTest::newRow("folder") << QStringList{"sub/"} << QStringList{"sub"};
    QTest::newRow("empty drop") << QStringList{} << QStringList{};
    // The remote URL is passed over, and the local file beside it is still added.
    QTest::newRow("remote URL") << QStringList{"https://example.org/x.dat", "a.dat"}
                                << QStringList{"a.dat"};
    QTest::newRow("plain text") << QStringList{"text:/tmp/a.dat"} << QStringList{};
}

void EditingTest::drops() {
    QFETCH(QStringList, urls);
    QFETCH(QStringList, appended);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    // Only the folder is made on disk. The dropped files do not exist, and they are expected in
    // the list all the same: a drop adds paths without looking for the files.
    dir.mkdir("sub");
    Windows windows;
    TMain& main = windows.main();
    // The entry gets a status, a title summary and a selection that differ from a fresh window's,
    // so the checks at the end can tell whether the drop disturbed one of them.
    main.Items().Append({dir.filePath("old.dat")});
    main.Items().SetStateIndex(0, 2);
    main.setWindowTitle(kCaption + "   1个文件有问题!");
    Select(main, {0});

    QMimeData data;
    QList<QUrl> list;
    for (const QString& url : urls) {
        if (url.startsWith("text:")) {
            data.setText(url.mid(5));
        } else if (url.contains("://")) {
            list << QUrl(url);
        } else {
            list << QUrl::fromLocalFile(dir.filePath(url));
        }
    }
    // The "empty drop" row must carry URL data with no URL in it, while the "plain text" row must
    // carry no URL data at all. Both leave `list` empty, so `urls` tells them apart.
    if (!list.isEmpty() || urls.isEmpty()) {
        data.setUrls(list);
    }
    const bool accepted = Drop(main, data, main.ListView1->geometry().center());
    // What decides is whether the data has the URL format, not whether a URL in it names a local
    // file.
    QCOMPARE(accepted, data.hasUrls());

    // Captions are in native form: with "\" on Windows.
    QStringList expected{QDir::toNativeSeparators(dir.filePath("old.dat"))};
    for (const QString& path : appended) {
        expected << QDir::toNativeSeparators(dir.filePath(path));
    }
    QCOMPARE(Captions(main), expected);
    // The old entry keeps its 2 and each new one starts at -1, so three dropped files give "2 -1
    // -1 -1".
    QCOMPARE(States(main), (QStringList{"2"} + QStringList(appended.size(), "-1")).join(' '));
    QCOMPARE(main.ListView1->selectionModel()->selectedRows(),
             QModelIndexList{main.Items().index(0)});
    QCOMPARE(main.windowTitle(), kCaption + "   1个文件有问题!");
}

void EditingTest::dropsReachTheWindowAnywhere() {
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(main.acceptDrops());
    // None of its parts takes a drop itself, so Qt hands it on to the window.
    for (QWidget* part : std::initializer_list<QWidget*>{
             main.Panel1, main.sbnAdd, main.sbnDelete, main.sbnStart, main.SpeedButton1,
             main.sbnHelp, main.Label2, main.Edit1, main.ListView1, main.ListView1->viewport()}) {
        QVERIFY2(!part->acceptDrops(), qPrintable(part->objectName()));
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/x/on-the-toolbar")});
    // The event goes to the window itself, as Qt would pass it on; only the position lies over
    // another part than the list.
    QVERIFY(Drop(main, data, main.Edit1->geometry().center()));
    QCOMPARE(Captions(main), QStringList{QDir::toNativeSeparators("/x/on-the-toolbar")});
}

void EditingTest::dropKeepsLongPaths() {
    Windows windows;
    TMain& main = windows.main();
    // 1 + 300 + 1 + 100 + 4 = 406 characters, beyond Windows' classic limit of 260, which includes
    // the closing null.
    const QString path = "/" + QString(300, 'p') + "/" + QString(100, 'n') + ".dat";
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QVERIFY(Drop(main, data, {10, 100}));
    // Not cut to 259 characters.
    QCOMPARE(Captions(main), QStringList{QDir::toNativeSeparators(path)});
}

// The row names count entries from 1 and `selected` counts from 0, so "1, 3, 4" is 0, 2, 3. That
// leaves "/e1" and "/e4", which both have status 1.
void EditingTest::deleteCommand_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("states");
    const QStringList all{"/e0", "/e1", "/e2", "/e3", "/e4"};
    QTest::newRow("none") << QList<int>{} << "button" << all << "0 1 2 0 1";
    QTest::newRow("none, key") << QList<int>{} << "key" << all << "0 1 2 0 1";
    QTest::newRow("1, 3, 4 of five")
        << QList<int>{0, 2, 3} << "button" << QStringList{"/e1", "/e4"} << "1 1";
    QTest::newRow("1, 3, 4 by the popup item")
        << QList<int>{0, 2, 3} << "popup" << QStringList{"/e1", "/e4"} << "1 1";
    // The selection is made out of order here, and the same entries must go: deleting by row
    // number has to allow for the rows that move up.
    QTest::newRow("1, 3, 4 by Shift+Delete")
        << QList<int>{3, 0, 2} << "shift key" << QStringList{"/e1", "/e4"} << "1 1";
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << "key" << QStringList{} << "";
}

void EditingTest::deleteCommand() {
    QFETCH(QList<int>, selected);
    QFETCH(QString, how);
    QFETCH(QStringList, left);
    QFETCH(QString, states);
    Windows windows;
    TMain& main = windows.main();
    FiveEntries(main);
    // A summary as a run would leave it. Deleting must not recount it, even when the only entry
    // with status 2 is among those removed.
    const QString caption = kCaption + "   2个文件有问题!";
    main.setWindowTitle(caption);
    Select(main, selected);
    if (how == "button") {
        QTest::mouseClick(main.sbnDelete, Qt::LeftButton);
    } else if (how == "popup") {
        main.N2->trigger();
    } else {
        QTest::keyClick(main.ListView1, Qt::Key_Delete,
                        how == "shift key" ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QStringList expected;
    for (const QString& path : left) {
        expected << QDir::toNativeSeparators(path);
    }
    QCOMPARE(Captions(main), expected);
    QCOMPARE(States(main), states);
    QCOMPARE(main.windowTitle(), caption);
}

void EditingTest::deleteScattered_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");       // the current entry before the Delete
    QTest::addColumn<QString>("left");      // the entries left, in order
    QTest::addColumn<int>("currentAfter");  // its row afterwards, -1 for none
    // Of eight entries /e0 to /e7. A removed current entry goes to the entry
    // above its run of selected rows, or below it when the run is at the top.
    QTest::newRow("runs of one and two") << QList<int>{1, 3, 4, 6} << 3 << "e0 e2 e5 e7" << 1;
    QTest::newRow("run at the top") << QList<int>{0, 1, 5} << 0 << "e2 e3 e4 e6 e7" << 0;
    QTest::newRow("last entry") << QList<int>{7, 2} << 7 << "e0 e1 e3 e4 e5 e6" << 5;
    QTest::newRow("every other") << QList<int>{0, 2, 4, 6} << 6 << "e1 e3 e5 e7" << 2;
    QTest::newRow("current kept") << QList<int>{1, 3} << 5 << "e0 e2 e4 e5 e6 e7" << 3;
    QTest::newRow("one run") << QList<int>{4, 2, 3} << 4 << "e0 e1 e5 e6 e7" << 1;
    QTest::newRow("all but one") << QList<int>{0, 1, 2, 3, 5, 6, 7} << 7 << "e4" << 0;
    QTest::newRow("all, scattered order") << QList<int>{7, 0, 3, 1, 2, 6, 4, 5} << 2 << "" << -1;
}

// A Delete of rows in several runs keeps the rest in order with their
// statuses, leaves nothing selected, and moves what points at rows with them.
void EditingTest::deleteScattered() {
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QString, left);
    QFETCH(int, currentAfter);
    Windows windows;
    TMain& main = windows.main();
    FileListModel& items = main.Items();
    for (int i = 0; i < 8; ++i) {
        items.Append({QStringLiteral("/e%1").arg(i)});
        items.SetStateIndex(i, i % 3);
    }
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<QPersistentModelIndex> kept;
    for (int i = 0; i < 8; ++i) {
        kept << QPersistentModelIndex(items.index(i));
    }
    QItemSelectionModel& selection = *main.ListView1->selectionModel();
    selection.setCurrentIndex(items.index(current), QItemSelectionModel::NoUpdate);
    Select(main, selected);
    main.ListView1->setFocus();
    QTest::keyClick(main.ListView1, Qt::Key_Delete);

    QStringList expected;
    QStringList states;
    for (const QString& name : left.split(' ', Qt::SkipEmptyParts)) {
        expected << QDir::toNativeSeparators("/" + name);
        states << QString::number(name.mid(1).toInt() % 3);
    }
    QCOMPARE(Captions(main), expected);
    QCOMPARE(States(main), states.join(' '));
    QVERIFY(selection.selectedRows().isEmpty());
    QCOMPARE(selection.currentIndex().row(), currentAfter);
    for (int i = 0; i < 8; ++i) {
        const bool removed = selected.contains(i);
        QCOMPARE(kept[i].isValid(), !removed);
        if (!removed) {
            QCOMPARE(items.Caption(kept[i].row()),
                     QDir::toNativeSeparators(QStringLiteral("/e%1").arg(i)));
        }
    }
    // What is left is selected and deleted as before.
    if (!expected.isEmpty()) {
        Select(main, {0});
        QTest::keyClick(main.ListView1, Qt::Key_Delete);
        QCOMPARE(Captions(main), expected.mid(1));
    }
}

// The notes of failed files are kept packed and copied afresh once most of
// their bytes are dead: through rewrites, exchanges, scattered removals and
// a clear, each entry keeps its own note, and one without a note has none.
void EditingTest::notesFollowTheirEntries() {
    Windows windows;
    FileListModel& items = windows.main().Items();
    constexpr int kRows = 3000;
    QStringList paths;
    for (int i = 0; i < kRows; ++i) {
        paths << QStringLiteral("/n%1").arg(i);
    }
    items.Append(paths);
    const QString filler(300, QChar(0x89C2));  // 900 bytes of UTF-8 a note
    const auto note = [&](int entry, int round) {
        return QStringLiteral("%1 %2 ").arg(entry).arg(round) + filler;
    };
    std::vector<int> entryAt(kRows);
    for (int i = 0; i < kRows; ++i) {
        entryAt[static_cast<std::size_t>(i)] = i;
    }
    constexpr int kRounds = 4;  // several megabytes dropped: the store copies afresh
    for (int round = 0; round < kRounds; ++round) {
        for (int row = 0; row < kRows; ++row) {
            const int entry = entryAt[static_cast<std::size_t>(row)];
            items.SetNote(row, entry % 5 == 0 ? QString() : note(entry, round));
        }
        items.Exchange(round, kRows - 1 - round);
        std::swap(entryAt[static_cast<std::size_t>(round)],
                  entryAt[static_cast<std::size_t>(kRows - 1 - round)]);
    }
    std::vector<int> removed;
    for (int row = 0; row < kRows; row += 3) {
        removed.push_back(row);
    }
    items.RemoveRows(removed);
    std::vector<int> left;
    for (int row = 0; row < kRows; ++row) {
        if (row % 3 != 0) {
            left.push_back(entryAt[static_cast<std::size_t>(row)]);
        }
    }
    QCOMPARE(items.Count(), static_cast<int>(left.size()));
    for (int row = 0; row < items.Count(); ++row) {
        const int entry = left[static_cast<std::size_t>(row)];
        QCOMPARE(items.Caption(row), QDir::toNativeSeparators(QStringLiteral("/n%1").arg(entry)));
        QCOMPARE(items.HasNote(row), entry % 5 != 0);
        QCOMPARE(items.Note(row), entry % 5 == 0 ? QString() : note(entry, kRounds - 1));
    }
    items.Clear();
    items.Append({QStringLiteral("/again")});
    QVERIFY(!items.HasNote(0));
    items.SetNote(0, QStringLiteral("short"));
    QCOMPARE(items.Note(0), QStringLiteral("short"));
}

// Entries are kept without a place for notes or reports until one has a note:
// edits before then, and entries added after, keep every note with its entry.
void EditingTest::notesComeAfterTheEntries() {
    Windows windows;
    FileListModel& items = windows.main().Items();
    items.Append({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c"),
                  QStringLiteral("/d"), QStringLiteral("/e")});
    items.Exchange(0, 4);
    items.RemoveRows({1});
    items.RemoveRows({0, 2});
    items.SetStateIndex(0, -1);
    items.SetNote(1, QString());
    QCOMPARE(items.Count(), 2);
    for (int row = 0; row < items.Count(); ++row) {
        QVERIFY(!items.HasNote(row));
        QCOMPARE(items.Note(row), QString());
        QVERIFY(!items.Report(row));
    }
    items.SetNote(0, QStringLiteral("first"));
    items.Append({QStringLiteral("/f"), QStringLiteral("/g"), QStringLiteral("/h")});
    items.SetNote(4, QStringLiteral("last"));
    items.Exchange(0, 4);
    const QStringList captions{QStringLiteral("/h"), QStringLiteral("/a"), QStringLiteral("/f"),
                               QStringLiteral("/g"), QStringLiteral("/c")};
    const QStringList notes{QStringLiteral("last"), {}, {}, {}, QStringLiteral("first")};
    QCOMPARE(items.Count(), static_cast<int>(captions.size()));
    for (int row = 0; row < items.Count(); ++row) {
        QCOMPARE(items.Caption(row), QDir::toNativeSeparators(captions[row]));
        QCOMPARE(items.HasNote(row), !notes[row].isEmpty());
        QCOMPARE(items.Note(row), notes[row]);
    }
    items.RemoveRows({1, 3});
    QCOMPARE(items.Count(), 3);
    QCOMPARE(items.Note(0), QStringLiteral("last"));
    QVERIFY(!items.HasNote(1));
    QCOMPARE(items.Note(2), QStringLiteral("first"));
}

// A run's report of a failed file gives the entry's note, made from the
// report rather than kept twice: it moves with the report, goes with it, and
// a note set afterwards replaces it while the report stays.
void EditingTest::aReportsNoteGoesWithTheReport() {
    Windows windows;
    FileListModel& items = windows.main().Items();
    items.Append({QStringLiteral("/a/XY~1000.05"), QStringLiteral("/a/p"), QStringLiteral("/a/c"),
                  QStringLiteral("/a/d")});
    datacheck::FileReport failed;
    failed.opened = true;
    failed.judgement.finding = datacheck::Finding::Marked;
    failed.judgement.wrongSize = true;
    failed.judgement.actualSize = 1001;
    failed.judgement.expectedSize = 1000;
    failed.judgement.expectedName = items.CaptionBytes(0);
    failed.judgement.newName = "/a/XY~1000.05WS_";
    failed.rename = datacheck::RenameOutcome::Renamed;
    const QString note = FailureNote(failed);
    QVERIFY(!note.isEmpty());
    datacheck::FileReport passed;
    passed.passed = passed.opened = true;
    passed.judgement.expectedName = items.CaptionBytes(1);
    const auto reportOf = [&](int row) {
        const std::optional<datacheck::FileReport> report = items.Report(row);
        return report ? QString::fromStdString(report->judgement.newName) : QStringLiteral("none");
    };

    items.SetNote(1, QStringLiteral("an earlier run's"));
    items.SetNotedReport(0, failed);
    items.SetNotedReport(1, passed);  // a passed file's report leaves no note
    items.SetNotedReport(2, failed);
    items.SetNotedReport(3, failed);
    QCOMPARE(items.Note(0), note);
    QVERIFY(!items.HasNote(1));
    QCOMPARE(items.Note(1), QString());
    QCOMPARE(items.Report(1)->passed, true);

    items.Exchange(0, 1);
    QVERIFY(!items.HasNote(0));
    QCOMPARE(items.Note(1), note);
    QCOMPARE(reportOf(1), QStringLiteral("/a/XY~1000.05WS_"));

    items.SetNote(1, QString());  // as a status other than failed does
    QVERIFY(!items.HasNote(1));
    QCOMPARE(reportOf(1), QStringLiteral("/a/XY~1000.05WS_"));
    items.SetNote(2, QStringLiteral("other words"));
    QCOMPARE(items.Note(2), QStringLiteral("other words"));
    QCOMPARE(reportOf(2), QStringLiteral("/a/XY~1000.05WS_"));
    items.DropReport(3);
    QVERIFY(!items.HasNote(3));
    QCOMPARE(reportOf(3), QStringLiteral("none"));
    items.SetNotedReport(3, failed);
    items.SetStateIndex(3, -1);
    QVERIFY(!items.HasNote(3));
    QCOMPARE(reportOf(3), QStringLiteral("none"));
    items.SetNotedReport(2, failed);  // a run's note over one set before
    QCOMPARE(items.Note(2), note);
    // Packed beside the caption, the report stays what it was under another.
    items.SetCaption(2, QStringLiteral("/b/other"));
    QCOMPARE(reportOf(2), QStringLiteral("/a/XY~1000.05WS_"));
    QCOMPARE(items.Report(2)->judgement.expectedName, failed.judgement.expectedName);
    QCOMPARE(items.Note(2), note);
}

void EditingTest::clearCommand() {
    Windows windows;
    TMain& main = windows.main();
    QSignalSpy resets(&main.Items(), &QAbstractItemModel::modelReset);
    // Removing the entries one by one would be counted here, while clearing them at once is a
    // single model reset.
    QSignalSpy removals(&main.Items(), &QAbstractItemModel::rowsRemoved);
    QTest::mouseClick(main.SpeedButton1, Qt::LeftButton);  // empty list: nothing changes
    QCOMPARE(main.Items().Count(), 0);
    QCOMPARE(main.windowTitle(), kCaption);

    // After a run the summary stays, and the help window is not touched.
    QTemporaryDir temp;
    const QString bad = QDir(temp.path()).filePath("XY-07.3");
    QVERIFY(datafiles::Write(bad, {}, 5));
    // Two entries but one problem in the title: the file of the wrong size counts, the missing one
    // does not.
    main.Items().Append({bad, "/missing"});
    main.sbnStartClick(nullptr);
    QCOMPARE(main.windowTitle(), kCaption + "   1个文件有问题!");
    main.sbnHelpClick(nullptr);
    // Forgets the resets recorded so far, so that the count below is for the next click alone.
    resets.clear();
    QTest::mouseClick(main.SpeedButton1, Qt::LeftButton);
    QCOMPARE(main.Items().Count(), 0);
    QCOMPARE(main.windowTitle(), kCaption + "   1个文件有问题!");
    QVERIFY(windows.about().isVisible());
    QCOMPARE(resets.count(), 1);  // one batch of changes, one repaint
    QCOMPARE(removals.count(), 0);
}

// Modifiers and auto-repeat must not change what a key does: Shift+Delete and a held Delete still
// delete, and Alt+F1 still opens the help.
void EditingTest::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<QString>("command");  // delete, start, help or none
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << false << "delete";
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << false
                                  << "delete";
    QTest::newRow("Delete repeated") << int(Qt::Key_Delete) << 0 << true << "delete";
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << false << "start";
    // The keypad's Enter has a key code of its own, Key_Enter rather than Key_Return, so it needs
    // its own row.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false
                                  << "start";
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false
                                << "start";
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << false << "help";
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << false << "help";
    QTest::newRow("Alt+F1") << int(Qt::Key_F1) << int(Qt::AltModifier) << false << "help";
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << false << "none";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << false << "none";
}

void EditingTest::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(QString, command);
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({"/missing-0", "/missing-1"});
    Select(main, {0});
    // The event is built by hand because QTest::keyClick has no argument for auto-repeat.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
    QApplication::sendEvent(main.ListView1, &press);

    QCOMPARE(main.Items().Count(), command == "delete" ? 1 : 2);
    // Neither file exists, so a run marks both 1. Deleting leaves the second entry at -1, and the
    // other keys leave both at -1.
    QCOMPARE(States(main), command == "start" ? "1 1" : command == "delete" ? "-1" : "-1 -1");
    QCOMPARE(windows.about().isVisible(), command == "help");
    // With entries in the list Enter starts the run; it opens the file dialog only when the list
    // is empty, as enterOnEmptyListRunsAdd checks.
    QCOMPARE(main.OpenDialog1->Executions(), 0);
}

void EditingTest::f1TogglesHelp() {
    Windows windows;
    TMain& main = windows.main();
    // The window has to be shown first, since a widget gets the keyboard focus only in a visible,
    // active window.
    QVERIFY(Show(main));
    main.ListView1->setFocus();
    QTest::keyClick(main.ListView1, Qt::Key_F1);
    QVERIFY(windows.about().isVisible());
    // The help text has the focus now, so F1 again closes it from there.
    QTRY_COMPARE(QApplication::focusWidget(), windows.about().Memo1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(!windows.about().isVisible());
    // F1 in the list while the help window is shown closes it too.
    main.sbnHelpClick(nullptr);
    // The key goes straight to the list, although opening the help moved the focus to its text.
    QTest::keyClick(main.ListView1, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(!windows.about().isVisible());
}

void EditingTest::enterOnEmptyListRunsAdd() {
    Windows windows;
    TMain& main = windows.main();
    // The queued answer stands for the user's choice, so the dialog command returns without
    // waiting for anyone.
    main.OpenDialog1->QueueAnswer(QStringList{"/typed/name.dat"});
    QTest::keyClick(main.ListView1, Qt::Key_Return);
    QCOMPARE(main.OpenDialog1->Executions(), 1);
    // A full path (on Windows the current drive's, "Z:\typed\name.dat").
    QCOMPARE(Captions(main), QStringList{QDir::toNativeSeparators(
                                 QFileInfo(QStringLiteral("/typed/name.dat")).absoluteFilePath())});
    // Enter has only added the entry. Had a run followed, the missing file would show 1.
    QCOMPARE(States(main), QStringLiteral("-1"));
    QCOMPARE(main.windowTitle(), kCaption);
}

// Dropped GBK names, as archives and copies made on Chinese Windows leave them
// on Linux: the run must open the very bytes.
void EditingTest::namesThatAreNotUtf8_data() {
    QTest::addColumn<QByteArray>("folder");  // below the temporary folder
    QTest::addColumn<QByteArray>("name");
    const QByteArray gbkTest("\xb2\xe2-08.3");     // 测-08.3
    const QByteArray gbkData("\xca\xfd\xbe\xdd");  // 数据
    QTest::newRow("GBK folder") << gbkData << gbkTest;
    // No single encoding fits this path: the folder is UTF-8 and the file name GBK. The name must
    // still be shown as "测-08.3".
    QTest::newRow("UTF-8 folder") << QByteArray("数据") << gbkTest;
}

void EditingTest::namesThatAreNotUtf8() {
#ifdef Q_OS_WIN
    QSKIP("Windows names files in UTF-16: no file name there is bytes in another encoding");
#endif
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QTemporaryDir temp;
    // The path is put together as bytes, because a trip through QString would lose those that are
    // not UTF-8.
    const std::string folderBytes =
        QFile::encodeName(temp.path()).toStdString() + "/" + folder.toStdString();
    const std::string pathBytes = folderBytes + "/" + name.toStdString();
    std::filesystem::create_directory(folderBytes);
    // Qt cannot name what it would have to remove.
    struct RemoveFolder {
        std::string path;
        // `removeFolder` is declared after `temp` and so destroyed before it, also when a check
        // fails and returns early. QTemporaryDir then finds only names it can remove.
        ~RemoveFolder() { std::filesystem::remove_all(path); }
    } removeFolder{folderBytes};
    {
        // A data file of the right size whose header asks for "XY-07.3".
        const QString staging = temp.filePath("staging");
        // The writer takes a QString path, so the file is made under a plain name first and then
        // renamed by its bytes.
        QVERIFY(datafiles::Write(staging, {}));
        std::filesystem::rename(QFile::encodeName(staging).toStdString(), pathBytes);
    }
    // Makes sure the file system took the bytes as a name; the checks below mean nothing without
    // the file.
    QVERIFY(std::filesystem::is_regular_file(pathBytes));

    Windows windows;
    TMain& main = windows.main();
    {
        QMimeData data;
        // Percent-encoding carries each byte through the URL unchanged, \xb2\xe2 as %B2%E2, and
        // "/" is exempted so that the path keeps its separators.
        data.setData(
            "text/uri-list",
            "file://" + QByteArray::fromStdString(pathBytes).toPercentEncoding("/") + "\r\n");
        QVERIFY(Drop(main, data, {10, 100}));
    }
    QCOMPARE(main.Items().Count(), 1);
    // The bytes must match exactly, since the run opens and renames the file by them and not by
    // the decoded caption.
    QCOMPARE(main.Items().CaptionBytes(0), pathBytes);
    // Shown decoded as GBK, behind the mark; the bytes stay as they are.
    QVERIFY(main.Items().Caption(0).endsWith(NotUtf8Mark() + QStringLiteral("测-08.3")));

    main.sbnStartClick(nullptr);
    QCOMPARE(States(main), QStringLiteral("2"));  // failed (wrong name), not missing
    // The file now has the name its header asks for plus the mark WN_, and no WS_ since the size
    // was right. It stays in its folder, and the old name must be gone: renamed, not copied.
    QVERIFY(std::filesystem::is_regular_file(folderBytes + "/XY-07.3WN_"));
    QVERIFY(!std::filesystem::exists(pathBytes));
}

// The test class is declared in a .cpp file, so moc's output has to be included below for its
// slots to be found.
DATACHECK_UI_TEST_MAIN(EditingTest)
#include "EditingTest.moc"
