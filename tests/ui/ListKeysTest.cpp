// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+A in the list selects every entry; Ctrl+C copies every selected path,
// one a line, in the list's order, however the selection was made, and the
// same paths as file URLs that keep each name's exact bytes.
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTest>

#include <string>
#include <vector>

#include "tests/ui/UiTest.h"

using uitest::Windows;

class ListKeysTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlASelectsEveryEntry();
    void ctrlCCopiesEverySelectedPathInOrder();
    void ctrlCKeepsTheBytesOfANameThatIsNotUtf8();
};

void ListKeysTest::ctrlASelectsEveryEntry() {
    Windows windows;
    TMain& main = windows.main();
    QStringList paths;
    for (int i = 0; i < 20000; ++i) {
        paths << QStringLiteral("/data/XY~%1.05").arg(i);
    }
    main.Items().Append(paths);
    main.ListView1->setFocus();
    QTest::keyClick(main.ListView1, Qt::Key_A, Qt::ControlModifier);
    const QItemSelectionModel& selection = *main.ListView1->selectionModel();
    qsizetype selected = 0;
    for (const QItemSelectionRange& range : selection.selection()) {
        selected += range.height();
    }
    QCOMPARE(selected, 20000);
    // Delete then takes them all.
    QTest::keyClick(main.ListView1, Qt::Key_Delete);
    QCOMPARE(main.Items().Count(), 0);
}

void ListKeysTest::ctrlCCopiesEverySelectedPathInOrder() {
    Windows windows;
    TMain& main = windows.main();
    QStringList paths;
    for (int i = 0; i < 8; ++i) {
        paths << QStringLiteral("/数据/XY~%1.05").arg(i);
    }
    main.Items().Append(paths);
    QItemSelectionModel& selection = *main.ListView1->selectionModel();
    // Selected out of order, a range and single rows, the current one last.
    for (int row : {6, 1, 3, 4, 0}) {
        selection.select(main.Items().index(row), QItemSelectionModel::Select);
    }
    selection.setCurrentIndex(main.Items().index(0), QItemSelectionModel::NoUpdate);
    QApplication::clipboard()->clear();
    QTest::keyClick(main.ListView1, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QString expected;
    for (int row : {0, 1, 3, 4, 6}) {
        expected += QDir::toNativeSeparators(paths[row]) + '\n';
    }
    QCOMPARE(copied->text(), expected);
    QCOMPARE(copied->urls().size(), 5);
    QCOMPARE(QDir::toNativeSeparators(copied->urls()[2].toLocalFile()),
             QDir::toNativeSeparators(paths[3]));

    // Nothing selected: the clipboard stays as it was.
    selection.clearSelection();
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(main.ListView1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

void ListKeysTest::ctrlCKeepsTheBytesOfANameThatIsNotUtf8() {
#ifdef _WIN32
    QSKIP("names are UTF-16 on Windows");
#else
    Windows windows;
    TMain& main = windows.main();
    const std::string gbk = "/data/\xca\xfd\xbe\xdd/XY~1.05";  // 数据 in GBK
    main.Items().AppendBytes({gbk});
    main.ListView1->selectAll();
    QTest::keyClick(main.ListView1, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), main.Items().Caption(0) + '\n');
    const QByteArray uri = copied->data(QStringLiteral("text/uri-list")).trimmed();
    QCOMPARE(QByteArray::fromPercentEncoding(uri.mid(7)),
             QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size())));
    // Dropped back into the window, the URL gives the same bytes.
    QMimeData drop;
    drop.setData(QStringLiteral("text/uri-list"), copied->data(QStringLiteral("text/uri-list")));
    QCOMPARE(TMain::DroppedPaths(drop), std::vector<std::string>{gbk});
#endif
}

DATACHECK_UI_TEST_MAIN(ListKeysTest)
#include "ListKeysTest.moc"
