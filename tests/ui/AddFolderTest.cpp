// SPDX-License-Identifier: GPL-3.0-or-later
// Add a folder's data files (popup item N9): every file below the chosen
// folder, at any depth, in the order of their paths' bytes, as
// `datacheck-cli -r` takes them; Cancel adds nothing; a folder that cannot be
// read adds nothing and says why; a dropped folder stays one entry.
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/CliRunner.h"
#include "tests/support/DataFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/UiTest.h"

using uitest::Captions;
using uitest::States;
using uitest::Windows;

namespace {

bool Touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// The native file system, but one folder cannot be read.
class ClosedFolder final : public datacheck::test::ForwardingFileSystem {
public:
    explicit ClosedFolder(std::string closed)
        : ForwardingFileSystem(datacheck::NativeFileSystem()), closed_(std::move(closed)) {}
    datacheck::FolderReading ReadFolder(const std::string& path, bool followLink) override {
        if (path == closed_) {
            return {true, {}, datacheck::Reason::Posix(EACCES)};
        }
        return ForwardingFileSystem::ReadFolder(path, followLink);
    }

private:
    std::string closed_;
};

}  // namespace

class AddFolderTest : public QObject {
    Q_OBJECT
private slots:
    void addsTheFilesBelowAsTheCommandLineTakesThem();
    void cancelAddsNothing();
    void aFolderThatCannotBeReadAddsNothing();
    void aDroppedFolderStaysOneEntry();
};

void AddFolderTest::addsTheFilesBelowAsTheCommandLineTakesThem() {
    QTemporaryDir dir;
    const QString top = QDir(dir.path()).filePath(QStringLiteral("观测 数据"));
    QDir root(dir.path());
    for (const char* sub : {"观测 数据/b", "观测 数据/a/深", "观测 数据/B", "观测 数据/空"}) {
        QVERIFY(root.mkpath(QString::fromUtf8(sub)));
    }
    for (const char* file : {"z.05", "b/XY~0234.05", "a/深/x", "B/1", "a/2", "A 3", "文件"}) {
        QVERIFY(Touch(QDir(top).filePath(QString::fromUtf8(file))));
    }
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({QStringLiteral("already")});
    FileChoice::QueueFolder(top);
    main.N9->trigger();
    QCOMPARE(FileChoice::Asked(), 1);

    // The command line's -r over the same folder lists the same paths, in the
    // same order, in its report.
    const auto cli = datacheck::test::RunCliInProcess(
        {"-r", "--dry-run", QDir::toNativeSeparators(top).toUtf8().toStdString()});
    QStringList expected;
    for (const QString& line : QString::fromUtf8(cli.out).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("failed   "))) {
            expected << line.mid(9).section(QStringLiteral(": "), 0, 0);
        }
    }
    QCOMPARE(expected.size(), 7);
    expected.prepend(QStringLiteral("already"));
    QStringList captions = Captions(main);
    QCOMPARE(captions, expected);
    QCOMPARE(States(main), QStringLiteral("-1 -1 -1 -1 -1 -1 -1 -1"));
    // Bytes order: upper case before lower case, Chinese after both.
    QVERIFY(captions[1].endsWith(QStringLiteral("A 3")));
    QVERIFY(captions[7].endsWith(QStringLiteral("文件")));
}

void AddFolderTest::cancelAddsNothing() {
    Windows windows;
    TMain& main = windows.main();
    FileChoice::QueueFolder(std::nullopt);
    main.N9->trigger();
    QCOMPARE(FileChoice::Asked(), 1);
    QCOMPARE(main.Items().Count(), 0);
    QCOMPARE(MessageDialog::Shown(), QStringList());
}

void AddFolderTest::aFolderThatCannotBeReadAddsNothing() {
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("top/closed")));
    QVERIFY(Touch(root.filePath(QStringLiteral("top/a"))));
    const QString closed = QDir::toNativeSeparators(root.filePath(QStringLiteral("top/closed")));
    // The folder below refuses to be read, as one without permission does.
    ClosedFolder fs(closed.toUtf8().toStdString());
    Windows windows;
    TMain& main = windows.main();
    main.SetFileSystem(&fs);
    FileChoice::QueueFolder(root.filePath(QStringLiteral("top")));
    main.N9->trigger();
    main.SetFileSystem(nullptr);
    QCOMPARE(main.Items().Count(), 0);
    QCOMPARE(MessageDialog::Shown().size(), 1);
    const QString text = MessageDialog::Shown()[0];
    QVERIFY2(text.startsWith(QStringLiteral("无法读文件夹 ") + closed + QStringLiteral("（")) &&
                 text.endsWith(QStringLiteral("），没有增加任何文件。")),
             qPrintable(text));
#ifndef _WIN32
    QVERIFY2(text.contains(QStringLiteral("（权限不够）")), qPrintable(text));
#endif
}

void AddFolderTest::aDroppedFolderStaysOneEntry() {
    QTemporaryDir dir;
    QVERIFY(Touch(QDir(dir.path()).filePath(QStringLiteral("inside"))));
    Windows windows;
    TMain& main = windows.main();
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(dir.path())});
    main.WMDropFiles(drop);
    QCOMPARE(Captions(main), QStringList{QDir::toNativeSeparators(dir.path())});
    main.sbnStartClick(nullptr);
    QCOMPARE(States(main), QStringLiteral("1"));
}

DATACHECK_UI_TEST_MAIN(AddFolderTest)
#include "AddFolderTest.moc"
