// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's proposal: the first file chosen last time is selected in
// the list and in the name box once the folder is read, so that a typed or
// pasted path replaces the name instead of being appended to it.
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/UiTest.h"

class DialogProposalTest : public QObject {
    Q_OBJECT
private slots:
    void proposalReplacedByTyping_data();
    void proposalReplacedByTyping();
};

void DialogProposalTest::proposalReplacedByTyping_data() {
    QTest::addColumn<bool>("proposedExists");
    QTest::newRow("proposed file listed") << true;
    QTest::newRow("proposed name of no file") << false;
}

void DialogProposalTest::proposalReplacedByTyping() {
    QFETCH(bool, proposedExists);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    if (proposedExists) {
        QVERIFY(QFile(dir.filePath(QStringLiteral("a.05"))).open(QIODevice::WriteOnly));
    }
    TOpenDialog open(nullptr);
    open.QueueAnswer(QStringList{dir.filePath(QStringLiteral("a.05"))});
    QVERIFY(open.Execute());
    FileDialogWidget dialog(nullptr);
    open.Prepare(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY(dialog.IsListed());
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("a.05"));
    QCOMPARE(edit->selectedText(), QStringLiteral("a.05"));
    QTest::keyClicks(edit, QStringLiteral("b.05"));
    QCOMPARE(edit->text(), QStringLiteral("b.05"));
}

DATACHECK_UI_TEST_MAIN(DialogProposalTest)
#include "DialogProposalTest.moc"
