// SPDX-License-Identifier: GPL-3.0-or-later
// The Undo command (popup item and Ctrl+Z in the list) puts back the names of
// the last Start that renamed files, after asking, and tells how it went; and
// Start asks before it renames without a journal.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalRecord.h"
#include "tests/support/DataFiles.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/ui/StateFolder.h"
#include "tests/ui/UiTest.h"

using uitest::CaptionAfterFailures;
using uitest::kCaption;
using uitest::StateFolder;
using uitest::States;
using uitest::Windows;

namespace {

#ifdef _WIN32
// The system's own Chinese words, where it has them, differ between Windows
// and Wine: any Chinese reason will do.
const QString kNotAFolder;
#else
// The reason expected when a plain file stands where the journal's folder should go;
// startAsksWhenTheJournalCannotOpen compares it word for word with the text in the question's
// brackets.
const QString kNotAFolder = QStringLiteral("不是目录");  // ENOTDIR
#endif

// A data file whose name lacks the leading zero its header asks for: Start
// renames "XY-11.3" to "XY-011.3WN_".
struct WrongFile {
    // `path` is the name before Start and `renamed` the name Start must give it; `bytes` is the
    // content as written, to show later that renaming and undoing left it unchanged.
    QString path;
    QString renamed;
    QByteArray bytes;
};

// Number 11 gives "XY-11.3" with 11 in the header, and "XY-011.3WN_" as the expected new name. The
// zero is put in front literally, so `number` must have two digits.
WrongFile MakeWrongFile(const QTemporaryDir& dir, int number) {
    WrongFile file;
    file.path = dir.filePath(QStringLiteral("XY-%1.3").arg(number));
    file.renamed = dir.filePath(QStringLiteral("XY-0%1.3WN_").arg(number));
    datafiles::Write(file.path, {"XY", number, 3, 1, 11});
    QFile read(file.path);
    if (read.open(QIODevice::ReadOnly)) {
        file.bytes = read.readAll();
    }
    return file;
}

// A file that is missing or cannot be opened gives an empty array, so comparing the result with a
// written file's bytes also shows that the file is there.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QTemporaryDir gives paths with "/", while the messages show them in the system's own form; the
// expected texts are converted to match.
QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The start time of the journal's first run, in local time as the question gives it.
QString FirstRunStart(const QString& stateFolder) {
    datacheck::Reason error;
    const auto text = datacheck::ReadJournalFile(
        QDir(stateFolder).filePath("datacheck/journal.jsonl").toStdString(), error);
    if (!text) {
        return {};
    }
    // Every test has a fresh state folder, so the journal's first record belongs to the first
    // Start of that test.
    const auto records = datacheck::DecodeJournal(*text);
    if (records.empty()) {
        return {};
    }
    // The record holds ISO text with milliseconds. It is turned into local time and cut to whole
    // seconds, the form looked for in the question.
    return QDateTime::fromString(QString::fromStdString(records.front().time), Qt::ISODateWithMs)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

enum class Way { MenuItem, CtrlZ };

// Triggers the command directly, so its messages can be read as soon as this returns. The answer
// to its question has to be set beforehand with MessageDialog::SetNextAnswer.
void Undo(TMain& main, Way way) {
    if (way == Way::MenuItem) {
        main.N6->trigger();
    } else {
        QTest::keyClick(main.ListView1, Qt::Key_Z, Qt::ControlModifier);
    }
}

}  // namespace

// Lets a Way be stored in a test table's column and fetched again. The macro specialises a Qt
// template, so it has to stand at global scope, after the enum.
Q_DECLARE_METATYPE(Way)

class UndoStartTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slots in this order, and a slot with a partner ending in _data once for
    // each row of that partner's table.
    void undoPutsBackTheLastRunThatRenamed_data();
    void undoPutsBackTheLastRunThatRenamed();
    void keptFilesAreNamedWithTheirReason_data();
    void keptFilesAreNamedWithTheirReason();
    void eachUndoTakesAnOlderRun();
    void nothingToUndo_data();
    void nothingToUndo();
    void journalThatCannotBeReadUndoesNothing();
    void startAsksWhenTheJournalCannotOpen_data();
    void startAsksWhenTheJournalCannotOpen();
    void startNamesTheReadOnlyDiskAndTheJournal();
};

void UndoStartTest::undoPutsBackTheLastRunThatRenamed_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("yes");
    QTest::newRow("menu item, yes") << Way::MenuItem << true;
    QTest::newRow("Ctrl+Z in the list, yes") << Way::CtrlZ << true;
    QTest::newRow("Ctrl+Z in the list, no") << Way::CtrlZ << false;
}

// Two Starts run before the undo: the first renames three files, the second none. The question
// must therefore describe the first run, although the second is the later one.
void UndoStartTest::undoPutsBackTheLastRunThatRenamed() {
    QFETCH(Way, way);
    QFETCH(bool, yes);
    QTemporaryDir state;
    QTemporaryDir dir;
    // Set before the first Start, so that the journal is written under this test's own folder,
    // where FirstRunStart reads it.
    StateFolder folder(state.path());
    const WrongFile files[] = {MakeWrongFile(dir, 11), MakeWrongFile(dir, 12),
                               MakeWrongFile(dir, 13)};
    // This name already has the zero that number 14 needs, so the file passes, keeps its name and
    // is not among the 3 files the question counts.
    const QString passes = dir.filePath(QStringLiteral("XY-014.3"));
    QVERIFY(datafiles::Write(passes, {"XY", 14, 3, 1, 11}));

    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({files[0].path, files[1].path, files[2].path, passes});
    main.sbnStartClick(nullptr);
    for (const WrongFile& file : files) {
        QVERIFY(QFileInfo::exists(file.renamed));
    }
    // A later Start that renames nothing: the undo passes over it.
    main.sbnStartClick(nullptr);
    // The list still holds the old names. The first Start took these from the disk, so the second
    // marks the three entries missing (1) and the passing one good (0).
    QCOMPARE(States(main), QStringLiteral("1 1 1 0"));
    const QString caption = main.windowTitle();

    // Has to come before the command, which takes the answer while it runs.
    MessageDialog::SetNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    Undo(main, way);

    const QStringList shown = MessageDialog::Shown();
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown[0].contains(FirstRunStart(state.path())), qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(QStringLiteral("改了 3 个文件")), qPrintable(shown[0]));
    // After a No the question is the only message, and neither the files nor the list's states
    // change.
    if (!yes) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(States(main), QStringLiteral("1 1 1 0"));
        for (const WrongFile& file : files) {
            QVERIFY(QFileInfo::exists(file.renamed));
        }
        return;
    }
    // The question was checked above, so it is compared with itself here; what counts is that
    // exactly one more message follows, with this text.
    QCOMPARE(shown, (QStringList{shown[0], QStringLiteral("已有 3 个文件改回了原来的名字。")}));
    for (const WrongFile& file : files) {
        QCOMPARE(Bytes(file.path), file.bytes);
        QVERIFY(!QFileInfo::exists(file.renamed));
    }
    // Entries whose files got their old names back return to unchecked (-1), because their earlier
    // result no longer holds. The passing file keeps its 0, and the caption stays as the last
    // Start left it.
    QCOMPARE(States(main), QStringLiteral("-1 -1 -1 0"));
    QCOMPARE(main.windowTitle(), caption);
    QCOMPARE(main.Items().Count(), 4);
}

void UndoStartTest::keptFilesAreNamedWithTheirReason_data() {
    // Per renamed file: T its old name is taken by another file since, C it
    // was moved away from its new name, - left alone.
    QTest::addColumn<QString>("spoil");
    // `summary` is the first two lines of the closing message and `tail` its last line, where
    // there is one; the lines between them name the kept files.
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("tail");
    QTest::newRow("old name taken") << "-T"
                                    << "已有 1 个文件改回了原来的名字。\n1 个文件没有改回："
                                    << "原来的名字已被另一个文件占用"
                                    << "";
    QTest::newRow("moved away") << "C--"
                                << "已有 2 个文件改回了原来的名字。\n1 个文件没有改回："
                                << "文件后来又被移动、改名或换掉了"
                                << "";
    // The message names at most five files: of 7 kept, 5 are listed and the last line counts the
    // other 2.
    QTest::newRow("seven kept, five named") << "TTTTTTT"
                                            << "已有 0 个文件改回了原来的名字。\n7 个文件没有改回："
                                            << "原来的名字已被另一个文件占用"
                                            << "…另外还有 2 个";
}

// Start renames all the files, then some are spoiled as the row says, one letter per file, before
// the undo. The expected lines and states are gathered in the same loop.
void UndoStartTest::keptFilesAreNamedWithTheirReason() {
    QFETCH(QString, spoil);
    QFETCH(QString, summary);
    QFETCH(QString, reason);
    QFETCH(QString, tail);
    QTemporaryDir state;
    QTemporaryDir dir;
    QTemporaryDir away;
    StateFolder folder(state.path());
    std::vector<WrongFile> files;
    QStringList paths;
    for (qsizetype i = 0; i < spoil.size(); ++i) {
        // The numbers run from 20 to 26 in the longest row and so keep the two digits
        // MakeWrongFile needs.
        files.push_back(MakeWrongFile(dir, 20 + static_cast<int>(i)));
        paths << files.back().path;
    }
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(paths);
    main.sbnStartClick(nullptr);
    QString keptStates;
    QStringList kept;
    for (qsizetype i = 0; i < spoil.size(); ++i) {
        const WrongFile& file = files[static_cast<std::size_t>(i)];
        // Start has freed the old name, so a new file can be written there. The undo must not
        // overwrite it.
        if (spoil[i] == 'T') {
            QFile taker(file.path);
            QVERIFY(taker.open(QIODevice::WriteOnly) && taker.write("another") == 7);
        } else if (spoil[i] == 'C') {
            // The target name is fixed and QFile::rename does not replace an existing file, so a
            // row can hold only one C.
            QVERIFY(QFile::rename(file.renamed, away.filePath("moved")));
        }
        if (spoil[i] != '-') {
            kept << Native(file.renamed) + QStringLiteral("：") + reason;
        }
        // A kept file stays at the failed state (2) that Start gave it, and one put back becomes
        // unchecked: "C--" expects "2 -1 -1".
        keptStates += spoil[i] == '-' ? QStringLiteral("-1 ") : QStringLiteral("2 ");
    }

    MessageDialog::SetNextAnswer(QMessageBox::Yes);
    main.N6->trigger();

    QCOMPARE(MessageDialog::Shown().size(), 2);
    QStringList lines = MessageDialog::Shown()[1].split('\n');
    QCOMPARE(lines.mid(0, 2).join('\n'), summary);
    lines = lines.mid(2);
    // Taken off first, so that only the lines naming files remain to be counted.
    if (!tail.isEmpty()) {
        QCOMPARE(lines.takeLast(), tail);
    }
    QCOMPARE(lines.size(), std::min<qsizetype>(kept.size(), 5));
    // Only membership is checked, so the test depends neither on the order of the lines nor on
    // which five of seven files are named.
    for (const QString& line : lines) {
        QVERIFY2(kept.contains(line), qPrintable(line));
    }
    QCOMPARE(States(main), keptStates.trimmed());
    for (qsizetype i = 0; i < spoil.size(); ++i) {
        const WrongFile& file = files[static_cast<std::size_t>(i)];
        if (spoil[i] == '-') {
            QCOMPARE(Bytes(file.path), file.bytes);
        } else if (spoil[i] == 'T') {
            QCOMPARE(Bytes(file.path), QByteArray("another"));
            QCOMPARE(Bytes(file.renamed), file.bytes);
        }
    }
}

// The records of the journal in `stateFolder`.
std::vector<datacheck::JournalRecord> JournalRecords(const QString& stateFolder) {
    datacheck::Reason error;
    const auto text = datacheck::ReadJournalFile(
        QDir(stateFolder).filePath("datacheck/journal.jsonl").toStdString(), error);
    return text ? datacheck::DecodeJournal(*text) : std::vector<datacheck::JournalRecord>{};
}

void UndoStartTest::eachUndoTakesAnOlderRun() {
    QTemporaryDir state;
    QTemporaryDir first;
    QTemporaryDir second;
    StateFolder folder(state.path());
    const WrongFile older = MakeWrongFile(first, 41);
    const WrongFile newer = MakeWrongFile(second, 42);
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({older.path});
    main.sbnStartClick(nullptr);
    // Leaves only the newer file for the second run. The older one is no longer listed when its
    // turn comes, so its undo has to work from the journal.
    main.Items().Clear();
    main.Items().Append({newer.path});
    main.sbnStartClick(nullptr);
    QVERIFY(QFileInfo::exists(older.renamed) && QFileInfo::exists(newer.renamed));

    // Each undo names the folder of the run it offers, the newer one first.
    const struct {
        const QTemporaryDir& dir;
        const WrongFile& file;
    } undos[] = {{second, newer}, {first, older}};
    for (const auto& undo : undos) {
        // Drops the previous turn's messages, so that the two expected below are this undo's
        // question and its result.
        MessageDialog::ClearShown();
        MessageDialog::SetNextAnswer(QMessageBox::Yes);
        QTest::keyClick(main.ListView1, Qt::Key_Z, Qt::ControlModifier);
        const QStringList shown = MessageDialog::Shown();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].contains(Native(undo.dir.path())) &&
                     shown[0].contains(QStringLiteral("改了 1 个文件")),
                 qPrintable(shown[0]));
        // The entries of `undos` refer to the two local folders themselves, so comparing addresses
        // tells which folder belongs to the run not offered this time.
        const QTemporaryDir& other = &undo.dir == &first ? second : first;
        QVERIFY2(!shown[0].contains(Native(other.path())), qPrintable(shown[0]));
        QCOMPARE(shown[1], QStringLiteral("已有 1 个文件改回了原来的名字。"));
        QCOMPARE(Bytes(undo.file.path), undo.file.bytes);
    }

    // Nothing is left: the window says so instead of offering a run again.
    const std::size_t lines = JournalRecords(state.path()).size();
    MessageDialog::ClearShown();
    MessageDialog::SetNextAnswer(QMessageBox::Yes);  // would be taken by a question
    QTest::keyClick(main.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(
        MessageDialog::Shown(),
        QStringList{QStringLiteral("改名记录里改过文件名的运行都已撤销，没有可以撤销的改名。")});
    const auto records = JournalRecords(state.path());
    QCOMPARE(records.size(), lines);
    // An undo is journalled as a run of its own, whose Start record names the run it undoes. Two
    // different runs must appear, each once; a repeated undo would give a count of 2.
    std::map<std::string, int> undoneTimes;
    for (const datacheck::JournalRecord& record : records) {
        if (record.kind == datacheck::JournalRecord::Kind::Start && !record.undoes.empty()) {
            ++undoneTimes[record.undoes];
        }
    }
    QCOMPARE(undoneTimes.size(), std::size_t{2});
    for (const auto& [run, times] : undoneTimes) {
        QCOMPARE(times, 1);
    }
    QVERIFY(QFileInfo::exists(older.path) && QFileInfo::exists(newer.path));
}

void UndoStartTest::nothingToUndo_data() {
    QTest::addColumn<bool>("startFirst");  // a Start over a file that passes
    QTest::newRow("no journal yet") << false;
    QTest::newRow("a run that renamed nothing") << true;
}

// This message says that no run renamed anything, unlike the one in eachUndoTakesAnOlderRun, where
// such runs exist but are all undone.
void UndoStartTest::nothingToUndo() {
    QFETCH(bool, startFirst);
    QTemporaryDir state;
    QTemporaryDir dir;
    StateFolder folder(state.path());
    const QString passes = dir.filePath(QStringLiteral("XY-014.3"));
    QVERIFY(datafiles::Write(passes, {"XY", 14, 3, 1, 11}));
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({passes});
    if (startFirst) {
        main.sbnStartClick(nullptr);
    }
    const QString states = States(main);

    MessageDialog::SetNextAnswer(QMessageBox::Yes);  // would be taken by a question
    QTest::keyClick(main.ListView1, Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(MessageDialog::Shown(),
             QStringList{QStringLiteral("改名记录里没有改过文件名的运行，没有可以撤销的改名。")});
    QCOMPARE(States(main), states);
    QVERIFY(QFileInfo::exists(passes));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

void UndoStartTest::journalThatCannotBeReadUndoesNothing() {
    QTemporaryDir state;
    StateFolder folder(state.path());
    // A folder in the journal's place exists but cannot be read as a file, which must be told
    // apart from having no journal yet.
    QVERIFY(QDir(state.path()).mkpath(QStringLiteral("datacheck/journal.jsonl")));
    Windows windows;
    MessageDialog::SetNextAnswer(QMessageBox::Yes);  // would be taken by a question
    windows.main().N6->trigger();
    QCOMPARE(MessageDialog::Shown().size(), 1);
    const QString text = MessageDialog::Shown()[0];
    // The reason's wording is left open, but the full-width brackets must not be empty.
    QVERIFY2(text.startsWith(QStringLiteral("无法读改名记录（")) &&
                 text.endsWith(QStringLiteral("），没有撤销任何改名。")) &&
                 !text.contains(QStringLiteral("（）")),
             qPrintable(text));
}

void UndoStartTest::startAsksWhenTheJournalCannotOpen_data() {
    QTest::addColumn<bool>("noStateFolder");  // else a file stands where its folder goes
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a folder, yes") << false << true << kNotAFolder;
    QTest::newRow("not a folder, no") << false << false << kNotAFolder;
    QTest::newRow("no state folder, yes")
        << true << true << QStringLiteral("没有存放改名记录的文件夹");
}

// Start must ask before it renames anything. Yes runs it without a journal; No leaves the file,
// the list and the caption as they were.
void UndoStartTest::startAsksWhenTheJournalCannotOpen() {
    QFETCH(bool, noStateFolder);
    QFETCH(bool, yes);
    QFETCH(QString, reason);
    QTemporaryDir state;
    QTemporaryDir dir;
    // A plain file takes the name of the journal's folder, so the folder cannot be made. The last
    // check shows that Start did not replace it.
    QFile blocker(state.filePath(QStringLiteral("datacheck")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StateFolder folder(noStateFolder ? QString() : state.path());
    const WrongFile file = MakeWrongFile(dir, 31);
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({file.path});

    MessageDialog::SetNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    main.sbnStartClick(nullptr);

    // The journal's path is named where there is one.
    const QString journal =
        noStateFolder ? QString()
                      : QStringLiteral(" ") + Native(state.filePath("datacheck/journal.jsonl"));
    const QString prefix = QStringLiteral("无法写改名记录") + journal + QStringLiteral("（");
    const QString suffix = QStringLiteral("），这次改名将无法撤销。仍然开始？");
    QCOMPARE(MessageDialog::Shown().size(), 1);
    const QString question = MessageDialog::Shown()[0];
    QVERIFY2(question.startsWith(prefix) && question.endsWith(suffix), qPrintable(question));
    // Cuts out what stands between the brackets, the reason alone.
    const QString said =
        question.mid(prefix.size(), question.size() - prefix.size() - suffix.size());
    // Without a fixed wording, the reason must at least be there and hold no Latin letters, as an
    // untranslated system message would.
    if (reason.isEmpty()) {
        QVERIFY2(!said.isEmpty() && !said.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(said));
    } else {
        QCOMPARE(said, reason);
    }
    if (yes) {
        // The file counts as failed (2) even though it was renamed, and so the caption reports one
        // file.
        QCOMPARE(States(main), QStringLiteral("2"));
        QCOMPARE(Bytes(file.renamed), file.bytes);
        QCOMPARE(main.windowTitle(), CaptionAfterFailures(1));
    } else {
        QCOMPARE(States(main), QStringLiteral("-1"));
        QCOMPARE(Bytes(file.path), file.bytes);
        QVERIFY(!QFileInfo::exists(file.renamed));
        QCOMPARE(main.windowTitle(), kCaption);
    }
    QVERIFY(QFileInfo(state.filePath(QStringLiteral("datacheck"))).isFile());
}

// The journal's folder cannot be made on a read-only disk: the question says
// so, not that a folder is missing, and names the journal.
void UndoStartTest::startNamesTheReadOnlyDiskAndTheJournal() {
    QTemporaryDir state;
    QTemporaryDir dir;
    const datacheck::test::ReadOnlyMount readOnly(state.path().toStdString());
    // Where such a mount cannot be set up, the test is skipped with the reason instead of failing.
    if (!readOnly.Why().empty()) {
        QSKIP(qPrintable(QStringLiteral("no read-only mount: ") +
                         QString::fromStdString(readOnly.Why())));
    }
    StateFolder folder(state.path());
    const WrongFile file = MakeWrongFile(dir, 32);
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({file.path});

    MessageDialog::SetNextAnswer(QMessageBox::No);
    main.sbnStartClick(nullptr);

    // The whole list is compared, so the question must be the only message and must give both the
    // journal's path and the read-only reason.
    QCOMPARE(MessageDialog::Shown(),
             QStringList{QStringLiteral("无法写改名记录 ") +
                         Native(state.filePath("datacheck/journal.jsonl")) +
                         QStringLiteral("（只读文件系统），这次改名将无法撤销。仍然开始？")});
    QCOMPARE(Bytes(file.path), file.bytes);
}

// The test class is declared in this source file, so moc's output for it has to be included here,
// after the class.
DATACHECK_UI_TEST_MAIN(UndoStartTest)
#include "UndoStartTest.moc"
