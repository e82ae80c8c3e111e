// SPDX-License-Identifier: GPL-3.0-or-later
// A Start and an undo go on a thread of their own: each entry shows its
// status as the run reaches it, in the run's order, while the window answers;
// a close during an undo waits for the undo and then closes.
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/DataFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/UiTest.h"

using uitest::CaptionAfterFailures;
using uitest::kCaption;
using uitest::States;
using uitest::Windows;

namespace {

// The native file system, calling `probe` on the window's thread before each
// rename, with the rename's number (from 1); the rename waits for it.
class ProbeAtRenames final : public datacheck::test::ForwardingFileSystem {
public:
    explicit ProbeAtRenames(std::function<void(int)> probe) : probe_(std::move(probe)) {}
    datacheck::RenameResult RenameNoReplace(const std::string& from,
                                            const std::string& to) override {
        const int n = ++renames_;
        uitest::OnWindowThread([&] { probe_(n); });
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }

private:
    std::function<void(int)> probe_;
    int renames_ = 0;
};

// Entries from a pattern, one letter each: P a file that passes, F one whose
// size is wrong (it fails and is renamed), M a missing file.
QStringList MakeEntries(const QTemporaryDir& dir, const QString& pattern) {
    QStringList paths;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const datafiles::Header header{"XY", 1000 + static_cast<int>(i), 3, 1, 11};
        const QString path =
            QDir::toNativeSeparators(dir.filePath(datafiles::ExpectedName(header)));
        if (pattern[i] != 'M') {
            datafiles::Write(path, header, pattern[i] == 'F' ? 1 : 0);
        }
        paths << path;
    }
    return paths;
}

// The rows the view was told of, as "0 1 2".
QString ToldRows(const QSignalSpy& changes, int count) {
    std::vector<bool> told(static_cast<std::size_t>(count), false);
    for (const QList<QVariant>& notice : changes) {
        for (int row = notice.at(0).toModelIndex().row(); row <= notice.at(1).toModelIndex().row();
             ++row) {
            told[static_cast<std::size_t>(row)] = true;
        }
    }
    QStringList rows;
    for (int row = 0; row < count; ++row) {
        if (told[static_cast<std::size_t>(row)]) {
            rows << QString::number(row);
        }
    }
    return rows.join(' ');
}

// Points the user's state folder, where the journal is, at `folder` while it lives.
class StateFolder {
public:
    explicit StateFolder(const QString& folder) {
        saved_ = qEnvironmentVariableIsSet(kName) ? std::optional(qgetenv(kName)) : std::nullopt;
        qputenv(kName, QDir::toNativeSeparators(folder).toLocal8Bit());
    }
    ~StateFolder() {
        if (saved_) {
            qputenv(kName, *saved_);
        } else {
            qunsetenv(kName);
        }
    }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

private:
#ifdef _WIN32
    static constexpr const char* kName = "LOCALAPPDATA";
#else
    static constexpr const char* kName = "XDG_STATE_HOME";
#endif
    std::optional<QByteArray> saved_;
};

}  // namespace

class RunOffThreadTest : public QObject {
    Q_OBJECT
private slots:
    void statusesShowAsTheRunReachesThem_data();
    void statusesShowAsTheRunReachesThem();
    void closeDuringAnUndoWaitsForIt();
};

void RunOffThreadTest::statusesShowAsTheRunReachesThem_data() {
    QTest::addColumn<QString>("pattern");
    // What the list shows at each rename (the entry at hand is missing until
    // it is judged), then at the end.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("told");  // the rows the view heard of by the last rename
    QTest::newRow("two failures among others")
        << "PMFPF" << QStringList{"0 1 1 -1 -1", "2 1 0 0 1", "2 2 0 0 1"} << "0 1 2 3 4";
    QTest::newRow("failures first") << "FFP" << QStringList{"1 -1 -1", "2 1 -1", "2 2 0"} << "0 1";
    QTest::newRow("one late failure")
        << "PPPPPPF" << QStringList{"0 0 0 0 0 0 1", "2 0 0 0 0 0 0"} << "0 1 2 3 4 5 6";
}

void RunOffThreadTest::statusesShowAsTheRunReachesThem() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, shown);
    QFETCH(QString, told);
    QTemporaryDir dir;
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    main.Items().Append(MakeEntries(dir, pattern));
    QSignalSpy changes(&main.Items(), &QAbstractItemModel::dataChanged);
    QStringList seen;
    QString toldByLast;
    bool noteBeforeTheEnd = false;
    ProbeAtRenames files([&](int n) {
        // The statuses come on their own: the run does not wait for the window.
        QTRY_COMPARE(States(main), shown[n - 1]);
        seen << States(main);
        toldByLast = ToldRows(changes, main.Items().Count());
        QVERIFY(main.Running());
        QCOMPARE(main.windowTitle(), kCaption);  // the summary comes at the end
        if (n > 1) {
            // The first failed file's note came with its status.
            noteBeforeTheEnd = !main.Items().Note(0).isEmpty();
        }
    });
    main.SetFileSystem(&files);
    main.sbnStartClick(nullptr);

    QVERIFY(!main.Running());
    QCOMPARE(seen, shown.mid(0, shown.size() - 1));
    QCOMPARE(States(main), shown.back());
    QCOMPARE(toldByLast.left(told.size()), told);
    QCOMPARE(noteBeforeTheEnd, shown.size() > 2);
    QCOMPARE(main.windowTitle(), CaptionAfterFailures(pattern.count('F')));
}

void RunOffThreadTest::closeDuringAnUndoWaitsForIt() {
    QTemporaryDir state;
    StateFolder folder(state.path());
    QTemporaryDir dir;
    const QStringList paths = MakeEntries(dir, QStringLiteral("FPFF"));
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(uitest::Show(main));
    main.Items().Append(paths);
    main.sbnStartClick(nullptr);
    QCOMPARE(States(main), QStringLiteral("2 2 2 0"));

    bool closed = true;
    bool runningMeanwhile = false;
    ProbeAtRenames files([&](int n) {
        if (n == 1) {
            runningMeanwhile = main.Running();
            main.sbnStartClick(nullptr);  // refused meanwhile
            closed = main.close();
        }
    });
    main.SetFileSystem(&files);
    MessageDialog::SetNextAnswer(QMessageBox::Yes);
    main.N6Click(nullptr);

    QVERIFY(runningMeanwhile);
    QVERIFY(!closed);  // not during the undo, which put back every name
    for (const QString& path : paths) {
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    }
    // Asked, but no result box for a window that is closing.
    QCOMPARE(MessageDialog::Shown().size(), 1);
    QTRY_VERIFY(!main.isVisible());
}

DATACHECK_UI_TEST_MAIN(RunOffThreadTest)
#include "RunOffThreadTest.moc"
