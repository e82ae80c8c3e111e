// SPDX-License-Identifier: GPL-3.0-or-later
// Save the results (popup item N7, Ctrl+S in the list): the report
// datacheck-cli writes for a run over the same entries, text or JSON as the
// save dialog's file type says, byte for byte, after a Start and after a
// check; nothing written when the dialog is cancelled, a reason when the file
// cannot be written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>

#include <csignal>
#endif

#include "tests/support/CliRunner.h"
#include "tests/support/DataFiles.h"
#include "tests/ui/UiTest.h"

using uitest::Folder;
using uitest::States;
using uitest::Windows;

namespace {

// An unreadable file gives the same empty array as an empty one, so a save that never happened
// fails the callers' comparisons instead of raising an error here.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// UTF-8 whatever the local encoding is, because the paths handed to the command line hold Chinese
// characters.
std::string Std(const QString& path) {
    return path.toUtf8().toStdString();
}

enum class Way { MenuItem, CtrlS };

}  // namespace

// These stand at global scope, as the macro requires, so that the test table can carry both enums
// as columns.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(ResultsFormat)

class SaveResultsTest : public QObject {
    Q_OBJECT
private slots:
    void writesWhatTheCommandLineWrites_data();
    void writesWhatTheCommandLineWrites();
    void entriesNoRunReachedAreNotChecked();
    void cancelledFailedOrEmpty();
};

// Four rows instead of all eight combinations: any two of format, kind of run and way of saving
// still meet in every pairing.
void SaveResultsTest::writesWhatTheCommandLineWrites_data() {
    QTest::addColumn<ResultsFormat>("format");
    QTest::addColumn<bool>("check");
    QTest::addColumn<Way>("way");
    QTest::newRow("text after Start, menu item") << ResultsFormat::Text << false << Way::MenuItem;
    QTest::newRow("JSON after Start, Ctrl+S") << ResultsFormat::Json << false << Way::CtrlS;
    QTest::newRow("text after a check, Ctrl+S") << ResultsFormat::Text << true << Way::CtrlS;
    QTest::newRow("JSON after a check, menu item") << ResultsFormat::Json << true << Way::MenuItem;
}

void SaveResultsTest::writesWhatTheCommandLineWrites() {
    QFETCH(ResultsFormat, format);
    QFETCH(bool, check);
    QFETCH(Way, way);
    Folder folder;
    QStringList paths = folder.Paths(QStringLiteral("P1 F2 M3 D4 P5 F6"));
    // A wrong name in a Chinese folder, which gets the WN_ mark.
    QTemporaryDir chinese;
    const QString wrong =
        QDir::toNativeSeparators(QDir(chinese.path()).filePath(QStringLiteral("数据/XY-31.3")));
    QVERIFY(QDir(chinese.path()).mkpath(QStringLiteral("数据")));
    QVERIFY(datafiles::Write(wrong, {"XY", 31, 3, 1, 11}));
    // The command line's arguments and the window's list are both built from this one list, so the
    // two runs see the same seven entries in the same order.
    paths.insert(1, wrong);

    std::vector<std::string> args;
    for (const QString& path : paths) {
        args.push_back(Std(path));
    }
    if (format == ResultsFormat::Json) {
        args.push_back("--json");
    }
    QTemporaryDir scratch;
    // A journal of the test's own: the undo below reads back just the renames of this run.
    const std::string journal = Std(QDir::toNativeSeparators(scratch.filePath("journal.jsonl")));
    if (check) {
        // A dry run renames nothing, so it needs neither a journal nor an undo.
        args.push_back("--dry-run");
    } else {
        args.insert(args.end(), {"--journal", journal});
    }
    const auto cli = datacheck::test::RunCliInProcess(args);
    QCOMPARE(cli.status, 1);
    // Start renames the failing files. Unless their names were put back, the window's run would
    // find them missing and its report could not match.
    if (!check) {
        // The files as they were, for the window's own run.
        const auto undo = datacheck::test::RunCliInProcess({"--undo", "--journal", journal});
        QCOMPARE(undo.status, 0);
    }

    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(paths);
    if (check) {
        main.N8->trigger();
    } else {
        main.sbnStartClick(nullptr);
    }
    // In the order given, the states would read 0 2 2 1 1 0 2. The window has sorted them: the
    // wrong name, F2 and F6 first, then M3 and D4, then P1 and P5. The saved report must still
    // equal the one made for the order given.
    QCOMPARE(States(main), QStringLiteral("2 2 2 1 1 0 0"));
    const QString saved = QDir::toNativeSeparators(scratch.filePath(QStringLiteral("结果")));
    // Queued before the save is triggered, which takes its answer from here. The name has no
    // extension, so only the target's format can decide between text and JSON.
    FileChoice::QueueSaveTarget(FileChoice::SaveTarget{saved, format});
    if (way == Way::MenuItem) {
        main.N7->trigger();
    } else {
        main.ListView1->setFocus();
        QTest::keyClick(main.ListView1, Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(FileChoice::Asked(), 1);
    QCOMPARE(MessageDialog::Shown(), QStringList());
    const QByteArray written = Bytes(saved);
    QCOMPARE(written, QByteArray::fromStdString(cli.out));
    // Equal bytes alone would not show which kind of run was reported; the wording tells a check
    // from a Start.
    if (format == ResultsFormat::Text) {
        QVERIFY(written.contains(check ? "would be renamed to" : ": wrong name; renamed to"));
    }
}

void SaveResultsTest::entriesNoRunReachedAreNotChecked() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(folder.Paths(QStringLiteral("P1 F2")));
    main.sbnStartClick(nullptr);
    // P3 is listed but has no result. The report then counts F2 as the one failure and P3 as the
    // one entry not checked, and calls the run stopped although it reached the end of its own
    // list.
    main.Items().Append(folder.Paths(QStringLiteral("P3")));  // added after the run
    QTemporaryDir scratch;
    const QString saved = scratch.filePath(QStringLiteral("r.json"));
    FileChoice::QueueSaveTarget(FileChoice::SaveTarget{saved, ResultsFormat::Json});
    main.N7->trigger();
    const QByteArray written = Bytes(saved);
    QVERIFY2(written.contains("\"failed\": 1, \"missing\": 0"), written.constData());
    QVERIFY2(written.contains("\"stopped\": true, \"not_checked\": 1"), written.constData());
    QVERIFY2(written.contains("\"dry_run\": false"), written.constData());
}

// The steps share one window and build on each other: the count of dialogs asked for runs on from
// 0 to 1, and shown messages pile up until they are cleared.
void SaveResultsTest::cancelledFailedOrEmpty() {
    Windows windows;
    TMain& main = windows.main();
    // Nothing listed: nothing to save, and no dialog.
    main.N7->trigger();
    QCOMPARE(FileChoice::Asked(), 0);
    QCOMPARE(MessageDialog::Shown(),
             QStringList{QStringLiteral("列表是空的，没有可以保存的结果。")});

    Folder folder;
    main.Items().Append(folder.Paths(QStringLiteral("P1")));
    main.sbnStartClick(nullptr);
    MessageDialog::ClearShown();
    QTemporaryDir scratch;
    FileChoice::QueueSaveTarget(std::nullopt);  // cancelled
    main.N7->trigger();
    QCOMPARE(FileChoice::Asked(), 1);
    QCOMPARE(MessageDialog::Shown(), QStringList());
    // The whole folder is listed, so a stray file under another name would be noticed too.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());

    // The folder in this path is never created, so the file cannot be opened for writing.
    const QString nowhere =
        QDir::toNativeSeparators(scratch.filePath(QStringLiteral("没有/r.txt")));
    FileChoice::QueueSaveTarget(FileChoice::SaveTarget{nowhere, ResultsFormat::Text});
    main.N7->trigger();
    QCOMPARE(MessageDialog::Shown().size(), 1);
    const QString text = MessageDialog::Shown()[0];
    QVERIFY2(text.startsWith(QStringLiteral("无法保存结果到 ") + nowhere + QStringLiteral("（")),
             qPrintable(text));
    QVERIFY(!QFileInfo::exists(nowhere));

#ifdef __linux__
    // A write that fails half way (the file-size limit stands for a full
    // disk): the box says why, and the file saved before is left as it was.
    const QString earlier = scratch.filePath(QStringLiteral("r.json"));
    {
        // The inner block ends the file's life, which flushes and closes it before the save
        // replaces or keeps it.
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier\n");
    }
    MessageDialog::ClearShown();
    FileChoice::QueueSaveTarget(FileChoice::SaveTarget{earlier, ResultsFormat::Json});
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered; an unprivileged process may raise it again up to the
    // untouched hard limit. Sixteen bytes leave room for the start of the report but not for all
    // of it.
    small.rlim_cur = 16;
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // the window can report, so it must be set before the limit applies.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    main.N7->trigger();
    // Restored ahead of the checks on the result, since a failing check returns from the function
    // and would leave the limit on the whole process. The limit goes first, so the signal's old
    // handling never meets the small limit.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, previous);
    QCOMPARE(MessageDialog::Shown().size(), 1);
    QVERIFY2(MessageDialog::Shown()[0].startsWith(QStringLiteral("无法保存结果到 ") + earlier +
                                                  QStringLiteral("（")),
             qPrintable(MessageDialog::Shown()[0]));
    QVERIFY2(MessageDialog::Shown()[0].contains(QStringLiteral("文件过大")),
             qPrintable(MessageDialog::Shown()[0]));
    QFile kept(earlier);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier\n"));
    // Hidden files are listed as well, so a partly written temporary file left behind would fail
    // here.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"r.json"});
#endif
}

DATACHECK_UI_TEST_MAIN(SaveResultsTest)
#include "SaveResultsTest.moc"
