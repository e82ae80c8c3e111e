// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's type and size columns read as Chinese Windows' Explorer
// words them, whatever the system's locale and whatever the system knows of
// the extension (Linux calls XY-07.3 a "Manual page").
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <fstream>

#include "tests/ui/UiTest.h"
#include "ui/ExplorerTexts.h"

// Checks the wording of the file dialog's type and size columns and which files the dialog lists.
// Two table-driven tests call ExplorerTypeName and ExplorerSizeText directly with names and byte
// counts. The other two fill a temporary folder, open a FileDialogWidget on it and read the rows
// back from its tree view's model. These must show the dialog and wait for IsListed before they
// read, or the rows may not be there yet.
class DialogColumnsTest : public QObject {
    Q_OBJECT
private slots:
    void typeName_data();
    void typeName();
    void sizeText_data();
    void sizeText();
    void dialogShowsThem();
    void namesItCannotOpenAreLeftOut();
};

// The type is what follows the dot, in capitals, then a blank and "文件"; marks added to a name
// count as part of its extension. With nothing after the dot, or no dot, "文件" stands alone without
// the blank. The folder flag outweighs the name: "2024.05" as a folder is not a "05 文件".
void DialogColumnsTest::typeName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("type");
    QTest::newRow("format 9") << "XY~0234.05" << false << "05 文件";
    QTest::newRow("manual-page look") << "XY-07.3" << false << "3 文件";
    QTest::newRow("marked") << "XY~0234.05WN_WS_-68" << false << "05WN_WS_-68 文件";
    QTest::newRow("letters in capitals") << "inpw.dat" << false << "DAT 文件";
    QTest::newRow("text") << "说明.TXT" << false << "文本文档";
    QTest::newRow("no extension") << "README" << false << "文件";
    QTest::newRow("ends in a dot") << "name." << false << "文件";
    QTest::newRow("folder with a dot") << "2024.05" << true << "文件夹";
}

void DialogColumnsTest::typeName() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, type);
    QCOMPARE(ExplorerTypeName(name, folder), type);
}

// From 1 KB up, sizes show three digits, and further ones are cut: 2047 / 1024 = 1.999 gives
// "1.99", and 123456 / 1024 = 120.56 gives "120". As 1023 KB would need four digits, it moves on
// to the next unit: 1023 / 1024 = 0.999 gives "0.99 MB". Plain byte counts keep all their digits.
void DialogColumnsTest::sizeText_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << qint64(0) << "0 字节";
    QTest::newRow("bytes") << qint64(1023) << "1023 字节";
    QTest::newRow("one KB") << qint64(1024) << "1.00 KB";
    QTest::newRow("cut, not rounded") << qint64(2047) << "1.99 KB";
    QTest::newRow("tens of KB") << qint64(12345) << "12.0 KB";
    QTest::newRow("hundreds of KB") << qint64(123456) << "120 KB";
    QTest::newRow("just under a MB") << qint64(1023 * 1024) << "0.99 MB";
    QTest::newRow("format 9, 1000 records") << qint64(11763900) << "11.2 MB";
    // The cast comes first so that the product is computed in 64 bits; 5 GB does not fit in a
    // 32-bit int.
    QTest::newRow("GB") << qint64(5) * 1024 * 1024 * 1024 << "5.00 GB";
}

void DialogColumnsTest::sizeText() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(ExplorerSizeText(bytes), text);
}

// The dialog's rows carry these texts.
void DialogColumnsTest::dialogShowsThem() {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    QFile file(dir.filePath(QStringLiteral("XY-07.3")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(3000, 'x')) == 3000);
    // QFile buffers what is written; closing it puts all 3000 bytes on disk before the dialog
    // reads the size.
    file.close();
    FileDialogWidget dialog(nullptr);
    dialog.setDirectory(dir.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY(dialog.IsListed());
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    const QAbstractItemModel* model = view->model();
    // Rows are read without a parent index, so the model's top level has to be the folder's own
    // content.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("XY-07.3"));
    // 3000 / 1024 = 2.9297, cut to 2.92; rounding would give 2.93.
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("2.92 KB"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("3 文件"));
}

// A GBK name on Linux has no QString form that opens the file again: the
// dialog does not offer it (choosing it would add a path of no file).
void DialogColumnsTest::namesItCannotOpenAreLeftOut() {
#ifdef Q_OS_WIN
    // QSKIP returns from the test, so nothing below it runs on Windows.
    QSKIP("Windows names files in UTF-16: every name has a QString form");
#endif
    QTemporaryDir temp;
    const QByteArray folder = QFile::encodeName(temp.path());
    // The file that must be listed: without it, a dialog showing nothing at all could pass. The
    // temporary QFile creates it empty and closes it at the end of the statement.
    QVERIFY(QFile(QFile::decodeName(folder + "/a.05")).open(QIODevice::WriteOnly));
    {
        // Opened by its raw bytes, because QFile takes a QString and could not carry this name.
        // The inner block closes the stream before the dialog lists the folder.
        std::ofstream gbk((folder + "/\xb9\xdb\xb2\xe2.05").toStdString());
        QVERIFY(gbk.good());
    }
    FileDialogWidget dialog(nullptr);
    dialog.setDirectory(temp.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY(dialog.IsListed());
    const QAbstractItemModel* model =
        dialog.findChild<QTreeView*>(QStringLiteral("treeView"))->model();
    // The folder holds two files, but one row is expected.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("a.05"));
}

DATACHECK_UI_TEST_MAIN(DialogColumnsTest)
#include "DialogColumnsTest.moc"
