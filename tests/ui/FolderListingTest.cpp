// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's reading of a folder: folders first, then files, each by
// name with letter case ignored, in any script.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include "tests/ui/UiTest.h"
#include "ui/FolderListing.h"

class FolderListingTest : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
};

void FolderListingTest::order_data() {
    QTest::addColumn<QStringList>("made");  // a name ending in "/" is a folder
    QTest::addColumn<QString>("listed");
    QTest::newRow("folders first") << QStringList{"b", "a/", "c/"} << "a/ c/ b";
    QTest::newRow("letter case ignored")
        << QStringList{"b.05", "A.05", "a.06", "B.04"} << "A.05 a.06 B.04 b.05";
#ifndef _WIN32
    // Two files only where names differ by letter case.
    QTest::newRow("same but for case") << QStringList{"x", "X"} << "X x";
#endif
    QTest::newRow("Chinese after Latin")
        << QStringList{"数据", "Zeta", "alpha", "说明"} << "alpha Zeta 数据 说明";
    QTest::newRow("letters beyond ASCII")
        << QStringList{"Ärger", "äb", "Öl", "Ab"} << "Ab äb Ärger Öl";
    // U+10400 and U+10428: a capital and its small letter outside the BMP.
    QTest::newRow("beyond the BMP")
        << QStringList{"\U00010400b", "\U00010428a", "z"} << "z \U00010428a \U00010400b";
}

void FolderListingTest::order() {
    QFETCH(QStringList, made);
    QFETCH(QString, listed);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    for (const QString& name : made) {
        if (name.endsWith('/')) {
            QVERIFY(dir.mkdir(name.chopped(1)));
        } else {
            QVERIFY(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
        }
    }
    const std::atomic<bool> cancelled{false};
    QStringList names;
    for (const FolderEntry& entry : ReadFolder(dir.path(), cancelled)) {
        names << entry.name + (entry.folder ? QStringLiteral("/") : QString());
    }
    QCOMPARE(names.join(' '), listed);
}

DATACHECK_UI_TEST_MAIN(FolderListingTest)
#include "FolderListingTest.moc"
