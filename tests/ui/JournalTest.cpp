// SPDX-License-Identifier: GPL-3.0-or-later
// Start writes every rename to the user's journal, from which it can be undone.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalRecord.h"
#include "core/journal/UndoRun.h"
#include "core/platform/FileSystem.h"
#include "report/ReasonText.h"
#include "tests/support/DataFiles.h"
#include "tests/ui/UiTest.h"

using uitest::Windows;

namespace {

// Where the user's state folder is named: the journal goes below it.
#ifdef _WIN32
constexpr char kStateVariable[] = "LOCALAPPDATA";
#else
constexpr char kStateVariable[] = "XDG_STATE_HOME";
#endif

}  // namespace

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    void startWritesTheJournalAndCanBeUndone();
};

// Goes through the disk at both ends: Start is run by calling its click handler, the journal is
// read back from its file, and the undo works from those decoded records alone.
void JournalTest::startWritesTheJournalAndCanBeUndone() {
    QTemporaryDir state;
    QTemporaryDir files;
    QVERIFY(state.isValid() && files.isValid());
    // Set before the windows exist and Start runs, so that the journal lands in the temporary
    // folder and not in the user's own.
    qputenv(kStateVariable, QDir::toNativeSeparators(state.path()).toLocal8Bit());
    const QString wrong = files.filePath("XY-7.3");  // belongs under XY-07.3
    const QString passed = files.filePath("XY-08.3");
    QVERIFY(datafiles::Write(wrong, {}));
    // Number 8 matches the name XY-08.3, so this file passes and must add no record.
    QVERIFY(datafiles::Write(passed, {.nameNumber = 8}));

    Windows windows;
    windows.main().Items().Append({wrong, passed});
    windows.main().sbnStartClick(nullptr);
    QVERIFY(QFileInfo::exists(files.filePath("XY-07.3WN_")));

    datacheck::Reason error;
    const auto text =
        datacheck::ReadJournalFile(state.filePath("datacheck/journal.jsonl").toStdString(), error);
    // A failed check returns from the test here, so the dereference of text below always has a
    // value.
    QVERIFY2(text, datacheck::ReasonText(error).c_str());
    const auto records = datacheck::DecodeJournal(*text);
    // Two files went in, but only one was renamed: records[0] is the start, records[1] the rename.
    QCOMPARE(records.size(), std::size_t{2});  // the run's start and its one rename
    QCOMPARE(records[1].oldName, std::string("XY-7.3"));
    QCOMPARE(records[1].newName, std::string("XY-07.3WN_"));
    QCOMPARE(records[1].folder,
             QDir::toNativeSeparators(QDir(files.path()).absolutePath()).toStdString());

    const auto run = datacheck::FindRun(records, "");
    QVERIFY(run);
    const auto steps = datacheck::UndoRun(datacheck::NativeFileSystem(), records, *run, nullptr);
    QCOMPARE(steps.size(), std::size_t{1});
    QVERIFY(steps[0].kind == datacheck::UndoStep::Kind::Restored);
    // Looks at the disk as well as at the reported step.
    QVERIFY(QFileInfo::exists(wrong));
    // The variable holds for the whole process, so it goes before the folder it names is deleted
    // on return.
    qunsetenv(kStateVariable);
}

DATACHECK_UI_TEST_MAIN(JournalTest)
#include "JournalTest.moc"
