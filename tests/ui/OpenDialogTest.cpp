// SPDX-License-Identifier: GPL-3.0-or-later
// The Add command's file dialog: Qt's own dialog as the program sets it up,
// the names it takes, what it proposes next time, and its Chinese texts.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "tests/support/DataFiles.h"
#include "tests/ui/UiTest.h"

namespace {

QStringList PathsIn(const QDir& dir, const QStringList& names) {
    QStringList paths;
    for (const QString& name : names) {
        paths << dir.filePath(name);
    }
    return paths;
}

}  // namespace

class OpenDialogTest : public QObject {
    Q_OBJECT
private slots:
    void fileDialogSettings();
    void fileDialogTakesTypedNames_data();
    void fileDialogTakesTypedNames();
    void fileDialogProposesFirstReturnedPath();
    void fileDialogProposesPathInMissingFolderWhole();
    void fileDialogOpenButton_data();
    void fileDialogSpeaksChinese();
    void fileDialogOpenButton();
    void fileDialogTakesLargeChoices();
    void fileDialogDetailsInChinese();
    void chosenPathsReturnedClean_data();
    void chosenPathsReturnedClean();
};

// Several files at once, no read-only option, resizable, no filter.
void OpenDialogTest::fileDialogSettings() {
    FileDialogWidget dialog(nullptr);
    auto* files = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    QVERIFY(files);
    QCOMPARE(files->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!dialog.findChild<QCheckBox*>());  // no read-only option
    QVERIFY(dialog.isSizeGripEnabled());
    // No filter: at most Qt's own "all files" entry, in whatever language.
    const QStringList filters = dialog.nameFilters();
    QVERIFY(filters.isEmpty() || (filters.size() == 1 && filters.front().endsWith("(*)")));
}

void OpenDialogTest::fileDialogTakesTypedNames_data() {
    QTest::addColumn<QString>("typed");        // "<folder>" stands for the dialog's folder
    QTest::addColumn<QStringList>("chosen");   // names in the folder; none: not accepted
    QTest::addColumn<QStringList>("filters");  // the name filters after it, when not accepted
    QTest::newRow("existing and new name")
        << "\"a.dat\" \"new.dat\"" << QStringList{"a.dat", "new.dat"} << QStringList{};
    QTest::newRow("full path of no file")
        << "<folder>/新文件.05" << QStringList{"新文件.05"} << QStringList{};
    // A typed pattern filters the folder's files instead of naming one.
    QTest::newRow("pattern") << "*.05" << QStringList{} << QStringList{"*.05"};
}

void OpenDialogTest::fileDialogTakesTypedNames() {
    QFETCH(QString, typed);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, filters);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    QVERIFY(datafiles::Write(dir.filePath("a.dat"), {}));
    FileDialogWidget dialog(nullptr);
    dialog.setDirectory(dir.path());
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);

    edit->setText(typed.replace(QStringLiteral("<folder>/"), dir.path() + QLatin1Char('/')));
    dialog.accept();
    if (chosen.isEmpty()) {
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(dialog.nameFilters(), filters);
        QVERIFY(edit->text().isEmpty());
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.ChosenFiles(), PathsIn(dir, chosen));
}

// The dialog opens next time in the folder of the first returned path, with
// that name filled in.
void OpenDialogTest::fileDialogProposesFirstReturnedPath() {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    TOpenDialog open(nullptr);
    open.QueueAnswer(QStringList{dir.filePath("a.dat"), dir.filePath("b.dat")});
    QVERIFY(open.Execute());
    FileDialogWidget next(nullptr);
    open.Prepare(next);
    QCOMPARE(QDir(next.directory()).canonicalPath(), dir.canonicalPath());
    QCOMPARE(next.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
             QStringLiteral("a.dat"));
    // Selected: a typed or pasted name replaces it.
    QCOMPARE(next.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->selectedText(),
             QStringLiteral("a.dat"));
}

// A path typed into a folder that does not exist is proposed whole.
void OpenDialogTest::fileDialogProposesPathInMissingFolderWhole() {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    TOpenDialog open(nullptr);
    const QString nowhere = dir.filePath("no-such-folder/new.dat");
    open.QueueAnswer(QStringList{nowhere});
    QVERIFY(open.Execute());
    FileDialogWidget third(nullptr);
    open.Prepare(third);
    auto* thirdEdit = third.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(thirdEdit);
    QCOMPARE(thirdEdit->text(), QDir::toNativeSeparators(nowhere));
    third.accept();
    QCOMPARE(third.ChosenFiles(), QStringList{nowhere});
}

void OpenDialogTest::fileDialogOpenButton_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("chosen");  // relative to the folder; none: not accepted
    QTest::newRow("name of no file") << "new.dat" << QStringList{"new.dat"};
    QTest::newRow("existing and new") << "\"a.dat\" \"new.dat\"" << QStringList{"a.dat", "new.dat"};
    QTest::newRow("existing") << "a.dat" << QStringList{"a.dat"};
    QTest::newRow("empty") << "" << QStringList{};
}

// Qt's own texts come in the program's language, as the scripts install Qt's
// translations.
void OpenDialogTest::fileDialogSpeaksChinese() {
    FileDialogWidget dialog(nullptr);
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    auto* nameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    QVERIFY(box && box->button(QDialogButtonBox::Open) && nameLabel);
    QCOMPARE(box->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(nameLabel->text(), QStringLiteral("文件名称(&N)："));
}

void OpenDialogTest::fileDialogOpenButton() {
    QFETCH(QString, typed);
    QFETCH(QStringList, chosen);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    QVERIFY(datafiles::Write(dir.filePath("a.dat"), {}));
    FileDialogWidget dialog(nullptr);
    dialog.setDirectory(dir.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(edit && box);
    QPushButton* open = box->button(QDialogButtonBox::Open);
    QVERIFY(open);

    // Typed key by key, so that Qt judges the name after every key.
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(open->isEnabled(), !typed.isEmpty());
    // Qt judges again later, e.g. once it has read the folder.
    open->setEnabled(false);
    QCOMPARE(open->isEnabled(), !typed.isEmpty());
    // The mouse user's way to confirm, taken exactly as Return is.
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(dialog.result(), chosen.isEmpty() ? 0 : int(QDialog::Accepted));
    QCOMPARE(dialog.ChosenFiles(), PathsIn(dir, chosen));
}

// Choosing all of a large folder in the dialog (Ctrl+A in its list) takes
// every file, however long the names are together.
void OpenDialogTest::fileDialogTakesLargeChoices() {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i) {
        // 44 characters each.
        const QString name = QStringLiteral("observation-station-%1-recorded.XY~0234.05")
                                 .arg(i, 4, 10, QLatin1Char('0'));
        QCOMPARE(name.size(), 44);
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FileDialogWidget dialog(nullptr);
    dialog.setDirectory(dir.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.IsListed(), 30000);
    auto* files = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (!files || !files->isVisible()) {
        files = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    }
    QVERIFY(files && files->isVisible());
    files->setFocus();
    QTest::keyClick(files, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(files->selectionModel()->selectedRows().size(), kFiles);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QStringList chosen = dialog.ChosenFiles();
    qInfo("chosen: %lld of %d", static_cast<long long>(chosen.size()), kFiles);
    QCOMPARE(chosen.size(), kFiles);
    QCOMPARE(QSet<QString>(chosen.begin(), chosen.end()).size(), kFiles);
    for (const QString& path : chosen) {
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    }
}

// The detail columns of the dialog: Chinese sizes, types and dates under any
// system locale (the suites run under the C locale), each shown whole.
void OpenDialogTest::fileDialogDetailsInChinese() {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    QVERIFY(dir.mkdir(QStringLiteral("子目录")));
    QFile text(dir.filePath(QStringLiteral("说明.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("twelve bytes") == 12);
    text.close();
    FileDialogWidget dialog(nullptr);
    dialog.setDirectory(dir.path());
    dialog.resize(500, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(details && details->isVisible());
    QAbstractItemModel* model = details->model();
    const QModelIndex root = details->rootIndex();
    QTRY_COMPARE(model->rowCount(root), 2);
    QString folderRow;
    QString fileRow;
    for (int row = 0; row < 2; ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column) {
            cells << model->index(row, column, root).data().toString();
        }
        (cells[0] == QStringLiteral("子目录") ? folderRow : fileRow) = cells.join('|');
        const QDateTime modified = QFileInfo(dir.filePath(cells[0])).lastModified();
        QCOMPARE(
            cells[3],
            QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
        // No English word anywhere in size, type or date.
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
        QVERIFY2(!cells.mid(1).join(' ').contains(latinWord), qPrintable(cells.join('|')));
    }
    QVERIFY2(folderRow.startsWith(QStringLiteral("子目录||文件夹|")), qPrintable(folderRow));
    QVERIFY2(fileRow.startsWith(QStringLiteral("说明.txt|12 字节|")), qPrintable(fileRow));
    // Every column is as wide as its contents (the text, the style's margins
    // on both sides, and the file icon in the name column).
    const QFontMetrics metrics(details->font());
    const int margins =
        2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 2; ++row) {
            const QString cell = model->index(row, column, root).data().toString();
            const int icon = column == 0 ? details->iconSize().width() : 0;
            const int needed = metrics.horizontalAdvance(cell) + margins + icon;
            QTRY_VERIFY2(details->header()->sectionSize(column) >= needed,
                         qPrintable(QStringLiteral("\"%1\" needs %2, has %3")
                                        .arg(cell)
                                        .arg(needed)
                                        .arg(details->header()->sectionSize(column))));
        }
    }
}

void OpenDialogTest::chosenPathsReturnedClean_data() {
    QTest::addColumn<QString>("chosen");    // below the root folder
    QTest::addColumn<QString>("returned");  // below the root folder, in Qt's form
    QTest::newRow("clean") << "obs/XY~0234.05"
                           << "obs/XY~0234.05";
    QTest::newRow("dot part") << "obs/./XY~0234.05"
                              << "obs/XY~0234.05";
    QTest::newRow("dot-dot part") << "obs/x/../XY~0234.05"
                                  << "obs/XY~0234.05";
    QTest::newRow("dot-dot last") << "obs/x/.."
                                  << "obs";
    QTest::newRow("doubled separator") << "obs//XY~0234.05"
                                       << "obs/XY~0234.05";
    QTest::newRow("closing separator") << "obs/XY~0234.05/"
                                       << "obs/XY~0234.05";
    QTest::newRow("dots inside names") << "obs/..x/a..b/.y."
                                       << "obs/..x/a..b/.y.";
#ifdef _WIN32
    QTest::newRow("backslashes, clean") << "obs\\XY~0234.05"
                                        << "obs/XY~0234.05";
    QTest::newRow("backslashes, dot-dot part") << "obs\\x\\..\\XY~0234.05"
                                               << "obs/XY~0234.05";
    QTest::newRow("mixed, doubled separator") << "obs\\/XY~0234.05"
                                              << "obs/XY~0234.05";
#endif
}

// A chosen path comes back as a full path with no "." or ".." parts, doubled
// or closing separators, in the platform's form.
void OpenDialogTest::chosenPathsReturnedClean() {
    QFETCH(QString, chosen);
    QFETCH(QString, returned);
    TOpenDialog open(nullptr);
    // Twice, so that each path also stands after a clean one.
    const QString root = QDir::rootPath();
    open.QueueAnswer(QStringList{root + QStringLiteral("a.05"), root + chosen, root + chosen});
    QVERIFY(open.Execute());
    const QString expected = QDir::toNativeSeparators(root + returned);
    QCOMPARE(open.Files(), (QStringList{QDir::toNativeSeparators(root + QStringLiteral("a.05")),
                                        expected, expected}));
    QCOMPARE(open.FileName(), QDir::toNativeSeparators(root + QStringLiteral("a.05")));
}

DATACHECK_UI_TEST_MAIN(OpenDialogTest)
#include "OpenDialogTest.moc"
