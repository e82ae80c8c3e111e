// SPDX-License-Identifier: GPL-3.0-or-later
// Check without renaming (popup item N8, Ctrl+K in the list): every entry
// gets the status Start would give, a wrong file's tooltip the name it would
// get; no file is renamed and nothing is written to the journal; the caption
// says it was a check. Start afterwards renames as usual.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/DataFiles.h"
#include "tests/ui/StateFolder.h"
#include "tests/ui/UiTest.h"

using uitest::CaptionAfterFailures;
using uitest::Captions;
using uitest::Folder;
using uitest::StateFolder;
using uitest::States;
using uitest::Windows;

namespace {

enum class Way { MenuItem, CtrlK };

QString Tip(TMain& main, int row) {
    return main.Items().data(main.Items().index(row), Qt::ToolTipRole).toString();
}

QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

Q_DECLARE_METATYPE(Way)

class CheckOnlyTest : public QObject {
    Q_OBJECT
private slots:
    void givesStartsStatusesAndRenamesNothing_data();
    void givesStartsStatusesAndRenamesNothing();
    void meetsTheNamesItsOwnRenamesWouldTake();
    void asksNothingWithoutAJournal();
};

void CheckOnlyTest::givesStartsStatusesAndRenamesNothing_data() {
    QTest::addColumn<Way>("way");
    QTest::newRow("menu item") << Way::MenuItem;
    QTest::newRow("Ctrl+K in the list") << Way::CtrlK;
}

void CheckOnlyTest::givesStartsStatusesAndRenamesNothing() {
    QFETCH(Way, way);
    QTemporaryDir state;
    StateFolder stateFolder(state.path());
    QTemporaryDir dir;
    const QString wrong = QDir::toNativeSeparators(dir.filePath(QStringLiteral("XY-41.3")));
    QVERIFY(datafiles::Write(wrong, {"XY", 41, 3, 1, 11}));
    Folder folder;
    QStringList paths = folder.Paths(QStringLiteral("P1 M2 F3"));
    paths.prepend(wrong);
    const QStringList before = Files(dir.path());

    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(paths);
    if (way == Way::MenuItem) {
        main.N8->trigger();
    } else {
        QTest::keyClick(main.ListView1, Qt::Key_K, Qt::ControlModifier);
    }
    const QString checkedStates = States(main);
    const QStringList checkedCaptions = Captions(main);
    QCOMPARE(checkedStates, QStringLiteral("2 2 1 0"));
    QCOMPARE(main.windowTitle(), CaptionAfterFailures(2) + QStringLiteral("   (只检查，未改名)"));
    QCOMPARE(Tip(main, 0), wrong + QStringLiteral("\n名字不对，将改名为 XY-041.3WN_"));
    QVERIFY2(Tip(main, 1).contains(QStringLiteral("将改名为 ")), qPrintable(Tip(main, 1)));
    QCOMPARE(Files(dir.path()), before);
    QVERIFY(QFileInfo::exists(paths[3]));  // F3 where it was
    QVERIFY(!QFileInfo::exists(QDir(state.path()).filePath("datacheck/journal.jsonl")));
    QCOMPARE(MessageDialog::Shown(), QStringList());

    // Start then gives the same statuses, and renames.
    main.Items().Clear();
    main.Items().Append(paths);
    main.sbnStartClick(nullptr);
    QCOMPARE(States(main), checkedStates);
    QCOMPARE(Captions(main), checkedCaptions);
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("XY-041.3WN_"))));
    QVERIFY(!QFileInfo::exists(wrong));
    QCOMPARE(Tip(main, 0), wrong + QStringLiteral("\n名字不对，已改名为 XY-041.3WN_"));
    QVERIFY(QFileInfo::exists(QDir(state.path()).filePath("datacheck/journal.jsonl")));
}

void CheckOnlyTest::meetsTheNamesItsOwnRenamesWouldTake() {
    // The same wrong file listed twice: Start would rename it once and find it
    // missing the second time; the check says the same.
    QTemporaryDir dir;
    const QString wrong = QDir::toNativeSeparators(dir.filePath(QStringLiteral("XY-42.3")));
    QVERIFY(datafiles::Write(wrong, {"XY", 42, 3, 1, 11}));
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({wrong, wrong});
    main.N8->trigger();
    QCOMPARE(States(main), QStringLiteral("2 1"));
    QVERIFY(QFileInfo::exists(wrong));
}

void CheckOnlyTest::asksNothingWithoutAJournal() {
    // No state folder: Start would ask whether to go on without a journal; a
    // check writes none, so it asks nothing.
    StateFolder none{QString()};
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(folder.Paths(QStringLiteral("F1")));
    main.N8->trigger();
    QCOMPARE(MessageDialog::Shown(), QStringList());
    QCOMPARE(States(main), QStringLiteral("2"));
    MessageDialog::SetNextAnswer(QMessageBox::No);
    main.sbnStartClick(nullptr);
    QCOMPARE(MessageDialog::Shown().size(), 1);
}

DATACHECK_UI_TEST_MAIN(CheckOnlyTest)
#include "CheckOnlyTest.moc"
