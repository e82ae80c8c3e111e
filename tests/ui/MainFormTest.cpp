// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its layout and settings, the popup menu, the Add and Start
// commands bound to it, and where the windows open.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <mutex>
#include <vector>

#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/UiTest.h"
#include "ui/ScreenPlacement.h"

using uitest::Captions;
using uitest::Folder;
using uitest::kCaption;
using uitest::Show;
using uitest::States;
using uitest::Windows;

namespace {

// Makes the text a run adds to the window title: Summary(3) is "   3个文件有问题!". The three leading
// spaces belong to it, so the expected title is built by plain concatenation, also when two runs
// have each added a summary.
QString Summary(int count) {
    return QStringLiteral("   %1个文件有问题!").arg(count);
}

// Finds the text a user would read on a widget by trying its possible types in turn, so that
// layoutTable can compare unlike widgets with one column of strings.
QString TextOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    // The list has no text of its own, so the header of its first column stands in for it.
    if (auto* list = qobject_cast<QTreeView*>(widget)) {
        return list->model()->headerData(0, Qt::Horizontal).toString();
    }
    // Reached by the main window, whose caption this is, and by Panel1, for which the table
    // expects an empty string.
    return widget->windowTitle();
}

// The native file system, recording the cursor at each existence test (the
// run's readers ask from their own threads, hence the lock).
class CursorRecordingFileSystem final : public datacheck::test::ForwardingFileSystem {
public:
    // Records a shape only while an override cursor is set, so a test made without one leaves the
    // list short and the count in the test fails. The lock covers the append alone and is released
    // before the call is forwarded, so readers do not wait for each other's disk access.
    bool IsRegularFile(const std::string& path) override {
        if (const QCursor* cursor = QApplication::overrideCursor()) {
            const std::lock_guard lock(mutex_);
            cursors << cursor->shape();
        }
        return ForwardingFileSystem::IsRegularFile(path);
    }
    // Guarded by mutex_ while a run is on; the test reads it without the lock, once Start has
    // returned.
    QList<Qt::CursorShape> cursors;

private:
    std::mutex mutex_;
};

}  // namespace

// Qt Test calls the private slots in the order declared here; a slot with a partner named _data
// runs once per row of that partner's table. Tests that need a window build their own Windows, so
// titles, lists and selections do not carry over from one to the next. The two placement tables
// need no window, as they check plain rectangle arithmetic.
class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void layoutTable_data();
    void layoutTable();
    void windowSettings_data();
    void windowSettings();
    void resizeKeepsToolbarAndColumn();
    void popupMenuWhere_data();
    void popupMenuWhere();
    void popupMenuItems();
    void addCommand_data();
    void addCommand();
    void startCommand_data();
    void startCommand();
    void startTwiceAppendsTwoSummaries();
    void startOnEmptyListRunsAdd();
    void startKeepsSelectionWithPositions();
    void startShowsWaitCursorAndNotifiesInFewNotices();
    void placeInside_data();
    void placeInside();
    void dialogFrame_data();
    void dialogFrame();
    void windowsOpenOnScreen();
};

// The row tags are object names as well: layoutTable uses the tag to find the widget, so renaming
// a row breaks the lookup.
void MainFormTest::layoutTable_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");
    // The designed layout at 96 dpi: toolbar parts relative to the toolbar.
    QTest::newRow("Main") << QRect(193, 332, 428, 333) << kCaption;
    QTest::newRow("Panel1") << QRect(0, 0, 428, 25) << QString();
    QTest::newRow("sbnAdd") << QRect(0, 2, 49, 22) << QStringLiteral("增加");
    QTest::newRow("sbnDelete") << QRect(64, 2, 49, 22) << QStringLiteral("删除");
    QTest::newRow("sbnStart") << QRect(128, 2, 49, 22) << QStringLiteral("开始");
    QTest::newRow("SpeedButton1") << QRect(200, 1, 49, 22) << QStringLiteral("清空");
    QTest::newRow("Label2") << QRect(262, 6, 28, 14) << QStringLiteral("元素");
    QTest::newRow("Edit1") << QRect(300, 2, 41, 22) << QString();
    QTest::newRow("sbnHelp") << QRect(368, 2, 49, 22) << QStringLiteral("说明");
    // The list starts where the 25 pixel toolbar ends and fills the rest of the client area: 25 +
    // 308 = 333.
    QTest::newRow("ListView1") << QRect(0, 25, 428, 308) << QStringLiteral("    文件名");
}

void MainFormTest::layoutTable() {
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    Windows windows;
    QVERIFY(Show(windows.main()));
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // findChild searches only below the window, so the window itself has to be picked by its tag.
    QWidget* widget = name == "Main" ? &windows.main() : windows.main().findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    // The main window's place is its frame's; its size is the client area's.
    const QRect actual = widget->isWindow()
                             ? QRect(widget->frameGeometry().topLeft(), widget->size())
                             : widget->geometry();
    QCOMPARE(actual, rect);
    QCOMPARE(TextOf(widget), text);
    // pixelSize() is -1 for a font set in points, so this also requires the size to be set in
    // pixels, independent of the screen's dpi.
    QCOMPARE(widget->font().pixelSize(), 14);
    // The remaining checks concern the toolbar buttons; for other widgets the cast gives null and
    // the row ends here.
    if (auto* button = qobject_cast<TSpeedButton*>(widget)) {
        QCOMPARE(button->Glyph().size(), QSize(16, 16));
        QVERIFY(button->autoRaise());                  // flat until hovered
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);  // no focus, no access key
        QVERIFY(!button->isCheckable());
    }
}

// The actual values are read here, not in the test: the window lives only until this function
// returns, and the QVariants keep copies of what was read. All rows therefore describe one and the
// same window.
void MainFormTest::windowSettings_data() {
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");
    Windows windows;
    TMain& main = windows.main();
    const TListView& list = *main.ListView1;
    // QVariant lets booleans, numbers, strings and colours share two columns. Enums and flags are
    // cast to int or bool first, so both sides of a row hold the same type.
    const auto row = [](const char* tag, const QVariant& actual, const QVariant& expected) {
        QTest::newRow(tag) << actual << expected;
    };
    row("stays on top", bool(main.windowFlags() & Qt::WindowStaysOnTopHint), true);
    row("minimise and maximise boxes", bool(main.windowFlags() & Qt::WindowMinMaxButtonsHint),
        true);
    // families() lists the names asked for, not the font finally used, so the row does not need 宋体
    // to be installed.
    row("font 宋体", main.font().families().contains(QStringLiteral("宋体")), true);
    row("version", QApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
    row("icon", !main.windowIcon().isNull(), true);
    row("list: extended selection", int(list.selectionMode()),
        int(QAbstractItemView::ExtendedSelection));
    row("list: no editing", int(list.editTriggers()), int(QAbstractItemView::NoEditTriggers));
    row("list: not sorted", list.isSortingEnabled(), false);
    row("list: header not clickable", list.header()->sectionsClickable(), false);
    // isHidden() rather than isVisible(): the latter is false for any child of a window that is
    // not on screen, and this function does not show the window.
    row("list: header shown", list.header()->isHidden(), false);
    row("list: one column", list.model()->columnCount(), 1);
    // Unlike NoContextMenu, this policy does not pass the request on to the parent, so a right
    // click on the list does not open the form's menu. popupMenuWhere checks the same from
    // outside.
    row("list: no context menu", int(list.contextMenuPolicy()), int(Qt::PreventContextMenu));
    row("list: white background", list.palette().color(QPalette::Base), QColor(Qt::white));
}

void MainFormTest::windowSettings() {
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

// Widens the window from its designed 428 to 700 pixels: the toolbar and the list must follow,
// while the buttons stay where they were.
void MainFormTest::resizeKeepsToolbarAndColumn() {
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(Show(main));
    main.resize(700, 400);
    // The new size may reach the children only through later events, so this check retries; once
    // it holds, the next ones can compare at once.
    QTRY_COMPARE(main.ListView1->width(), 700);
    QCOMPARE(main.Panel1->width(), 700);
    QCOMPARE(main.sbnHelp->geometry(), QRect(368, 2, 49, 22));
    QCOMPARE(main.ListView1->height(), 400 - 25);
    // The column is measured against the viewport, the part of the list that shows rows, and not
    // against the list's full width.
    QTRY_COMPARE(main.ListView1->header()->sectionSize(0), main.ListView1->viewport()->width());
}

// The tags name the widget that gets the right click. The toolbar, its buttons and its label open
// the form's menu; the edit field and the list do not.
void MainFormTest::popupMenuWhere_data() {
    QTest::addColumn<bool>("opens");
    QTest::newRow("Panel1") << true;
    QTest::newRow("sbnAdd") << true;
    QTest::newRow("sbnHelp") << true;
    QTest::newRow("Label2") << true;
    QTest::newRow("Edit1") << false;
    QTest::newRow("ListView1") << false;
}

void MainFormTest::popupMenuWhere() {
    QFETCH(bool, opens);
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(Show(main));
    QWidget* widget = main.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    // In a scroll area the mouse acts on the viewport, which covers the middle, so the event has
    // to go there to match a real click.
    if (auto* list = qobject_cast<QAbstractScrollArea*>(widget)) {
        widget = list->viewport();
    }
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    // sendEvent delivers at once, so the menu must be visible as soon as it returns. A menu run in
    // a loop of its own would hold the test here.
    QApplication::sendEvent(widget, &event);
    QCOMPARE(main.PopupMenu1->isVisible(), opens);
    // Closes whatever popup came up, the form's menu or another, since an open popup would take
    // the input of the rows that follow. It loops because popups can be stacked.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

// Checks names, captions and order in one comparison; a separator is an action too and would show
// up as an extra entry. Then some items are triggered to prove that they are bound to their
// commands.
void MainFormTest::popupMenuItems() {
    Windows windows;
    TMain& main = windows.main();
    QStringList captions;
    for (QAction* action : main.PopupMenu1->actions()) {
        captions << action->objectName() + ' ' + action->text();
    }
    // The designed items first, the later commands after them.
    QCOMPARE(captions, (QStringList{"N1 增加(&A)", "N2 删除(&D)", "N3 开始(&R)", "N5 帮助(&H)",
                                    "N6 撤销改名(&U)", "N7 保存结果(&S)...", "N8 只检查不改名(&K)",
                                    "N9 增加文件夹(&F)...", "N10 选择撤销的运行(&L)..."}));

    Folder folder;
    // Queued before the trigger, because the command asks the dialog while the trigger is still
    // running.
    main.OpenDialog1->QueueAnswer(QStringList{folder.Path("P1")});
    main.N1->trigger();  // Add
    QCOMPARE(main.OpenDialog1->Executions(), 1);
    QCOMPARE(main.Items().Count(), 1);
    main.N3->trigger();  // Start
    QCOMPARE(States(main), QStringLiteral("0"));
    main.N5->trigger();  // Help
    QVERIFY(windows.about().isVisible());
    // The same item closes the help window when it is already open.
    main.N5->trigger();
    QVERIFY(!windows.about().isVisible());
}

// Labels name entries of the test folder. Add takes the chosen names as they are: a path already
// listed is added again, and a name without a file is accepted too.
void MainFormTest::addCommand_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("chosen");  // "cancel" for a cancelled dialog
    QTest::addColumn<QString>("after");
    QTest::newRow("three files") << "P1"
                                 << "P2 P3 M4"
                                 << "P1 P2 P3 M4";
    QTest::newRow("cancel") << "P1 P2"
                            << "cancel"
                            << "P1 P2";
    QTest::newRow("duplicate") << "P1"
                               << "P1"
                               << "P1 P1";
    QTest::newRow("name of no file") << ""
                                     << "M1"
                                     << "M1";
}

void MainFormTest::addCommand() {
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(QString, after);
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(folder.Paths(before));
    // Marks the old entries as passed, so that they differ from new ones, which start at -1. With
    // "P1" before and three files chosen, the states must read 0 -1 -1 -1.
    for (int i = 0; i < main.Items().Count(); ++i) {
        main.Items().SetStateIndex(i, 0);
    }
    const int existing = main.Items().Count();
    if (chosen == "cancel") {
        // No value at all stands for a cancelled dialog.
        main.OpenDialog1->QueueAnswer(std::nullopt);
    } else {
        main.OpenDialog1->QueueAnswer(folder.Paths(chosen));
    }
    // Clicks the button instead of calling the handler, so the binding between the two is tested
    // as well.
    QTest::mouseClick(main.sbnAdd, Qt::LeftButton);

    QCOMPARE(main.OpenDialog1->Executions(), 1);
    QCOMPARE(Captions(main), folder.Paths(after));
    for (int i = 0; i < main.Items().Count(); ++i) {
        QCOMPARE(main.Items().StateIndex(i), i < existing ? 0 : -1);
    }
    QCOMPARE(main.windowTitle(), kCaption);
    // The first returned path is proposed next time; a cancel changes nothing.
    QCOMPARE(main.OpenDialog1->FileName(),
             chosen == "cancel" ? QString() : folder.Paths(chosen).front());
}

// States are 0 for passed, 1 for missing and 2 for failed. A failed entry changes places with the
// one at the next free position from the top. In "P1 M2 F3 P4 F5", F3 swaps with P1, giving F3 M2
// P1 P4 F5, then F5 swaps with M2, giving F3 F5 P1 P4 M2.
void MainFormTest::startCommand_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("failed");
    QTest::newRow("passed, missing and failed mixed") << "P1 M2 F3 P4 F5"
                                                      << "F3 F5 P1 P4 M2"
                                                      << "2 2 0 0 1" << 2;
    QTest::newRow("all pass") << "P1 P2"
                              << "P1 P2"
                              << "0 0" << 0;
    QTest::newRow("only missing") << "M1 M2"
                                  << "M1 M2"
                                  << "1 1" << 0;
    QTest::newRow("failed at top") << "F1 F2 P3"
                                   << "F1 F2 P3"
                                   << "2 2 0" << 2;
    // An exchange, not an insertion: P1 goes to the place F3 left, so the passed entries do not
    // keep their order.
    QTest::newRow("failed moves up") << "P1 P2 F3"
                                     << "F3 P2 P1"
                                     << "2 0 0" << 1;
    QTest::newRow("past a missing one") << "M1 F2"
                                        << "F2 M1"
                                        << "2 1" << 1;
    // D1 is a folder, and one counts as missing, not as failed: it does not enter the title.
    QTest::newRow("folder") << "D1"
                            << "D1"
                            << "1" << 0;
    // The first entry fails and its file is renamed, so the second finds nothing under that path
    // and is missing; only one failure is counted.
    QTest::newRow("same path twice") << "F1 F1"
                                     << "F1 F1"
                                     << "2 1" << 1;
}

void MainFormTest::startCommand() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, states);
    QFETCH(int, failed);
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(folder.Paths(before));
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);

    QCOMPARE(Captions(main), folder.Paths(after));
    QCOMPARE(States(main), states);
    QCOMPARE(main.windowTitle(), failed > 0 ? kCaption + Summary(failed) : kCaption);
    // With entries in the list, Start must not fall back to the Add dialog.
    QCOMPARE(main.OpenDialog1->Executions(), 0);
    // Failed files were renamed with the size mark; passed ones are untouched.
    for (const QString& label : before.split(' ')) {
        const QString path = folder.Path(label);
        // Works in both directions: a label starting with F must have left a renamed file, and any
        // other label must not.
        QCOMPARE(QFileInfo::exists(path + "WS_-1"), label.startsWith('F'));
        if (label.startsWith('P')) {
            QVERIFY(QFileInfo(path).isFile());
        }
    }
}

// The first run leaves F1 F2 F3 P4 with states 2 2 2 0. In the second, F5 fails in the last row
// and changes places with F1, so the list is F5 F2 F3 P4 F1. The title keeps the first summary and
// gains the second.
void MainFormTest::startTwiceAppendsTwoSummaries() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(folder.Paths("F1 F2 F3 P4"));
    main.sbnStartClick(nullptr);
    QCOMPARE(main.windowTitle(), kCaption + Summary(3));
    main.Items().Append(folder.Paths("F5"));
    main.sbnStartClick(nullptr);
    // The renamed files are missing now and not counted.
    QCOMPARE(States(main), QStringLiteral("2 1 1 0 1"));
    QCOMPARE(main.windowTitle(), kCaption + Summary(3) + Summary(1));
}

// Start on an empty list only fills it through the Add dialog; the entries wait at -1, and their
// files keep their names, until Start is clicked again.
void MainFormTest::startOnEmptyListRunsAdd() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    main.OpenDialog1->QueueAnswer(folder.Paths("F1 P2"));
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);
    QCOMPARE(main.OpenDialog1->Executions(), 1);
    QCOMPARE(Captions(main), folder.Paths("F1 P2"));
    QCOMPARE(States(main), QStringLiteral("-1 -1"));  // nothing examined
    QCOMPARE(main.windowTitle(), kCaption);
    QVERIFY(QFileInfo::exists(folder.Path("F1")));
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);  // a second Start examines them
    QCOMPARE(States(main), QStringLiteral("2 0"));
}

// The selection belongs to the row, not to the entry. Row 2 is selected while it holds F3; the run
// swaps F3 with P1, and row 2 stays selected although it now shows P1.
void MainFormTest::startKeepsSelectionWithPositions() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(folder.Paths("P1 P2 F3"));
    auto* selection = main.ListView1->selectionModel();
    selection->select(main.Items().index(2),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    main.sbnStartClick(nullptr);
    QCOMPARE(Captions(main), folder.Paths("F3 P2 P1"));
    QCOMPARE(selection->selectedRows(), QModelIndexList{main.Items().index(2)});
}

void MainFormTest::startShowsWaitCursorAndNotifiesInFewNotices() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    CursorRecordingFileSystem files;
    main.SetFileSystem(&files);
    main.Items().Append(folder.Paths("P1 M2 F3 P4 F5"));
    // Created after the append, so that it counts only what the run itself reports.
    QSignalSpy changes(&main.Items(), &QAbstractItemModel::dataChanged);
    main.sbnStartClick(nullptr);
    // Five entries give five existence tests, each of them under the wait cursor.
    QCOMPARE(files.cursors, QList<Qt::CursorShape>(5, Qt::WaitCursor));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The view hears of the run's writes (two statuses an entry, two notes and
    // two exchanges: 14) in a few notices, many writes each, not one per
    // write; together they cover every row.
    QVERIFY2(changes.count() < 14, qPrintable(QString::number(changes.count())));
    std::vector<bool> told(5, false);
    // A notice carries its first and last index, both inclusive, hence the <= below. Marking rows
    // instead of adding up counts allows notices to overlap.
    for (const QList<QVariant>& notice : changes) {
        for (int row = notice.at(0).toModelIndex().row(); row <= notice.at(1).toModelIndex().row();
             ++row) {
            told[static_cast<std::size_t>(row)] = true;
        }
    }
    QCOMPARE(told, std::vector<bool>(5, true));
}

// A frame that fits stays put; otherwise it is moved just far enough, and cut only when it is
// larger than the area. At scale 2 the frame would end at 332 + 360 = 692, below 512, so its top
// moves to 512 - 360 = 152, while x stays because 193 + 436 = 629 is within 640.
void MainFormTest::placeInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    const QRect designed(193, 332, 436, 360);
    QTest::newRow("fits") << designed << QRect(0, 0, 1024, 768) << designed;
    // 1280 x 1024 at scale 2: half of the window would lie below the screen.
    QTest::newRow("scale 2") << designed << QRect(0, 0, 640, 512) << QRect(193, 152, 436, 360);
    // Only x changes: 600 - 436 = 164.
    QTest::newRow("off the right")
        << designed << QRect(0, 0, 600, 800) << QRect(164, 332, 436, 360);
    // Areas are in desktop coordinates, so a frame on a second screen must not be pulled back to
    // the first.
    QTest::newRow("second screen") << designed.translated(1280, 0) << QRect(1280, 0, 1280, 1024)
                                   << designed.translated(1280, 0);
    QTest::newRow("above and left")
        << QRect(-50, -20, 100, 100) << QRect(0, 30, 640, 480) << QRect(0, 30, 100, 100);
    QTest::newRow("larger than the area")
        << designed << QRect(10, 20, 400, 300) << QRect(10, 20, 400, 300);
}

// The dialog is centred on its owner and then kept inside the area. In the first row the owner's
// centre is 193 + 218 = 411 and 332 + 180 = 512, so the dialog starts at 411 - 314 = 97 and 512 -
// 215 = 297.
void MainFormTest::dialogFrame_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    const QSize designed(628, 430);  // the Add dialog's frame at 96 dpi
    const QRect main(193, 332, 436, 360);
    QTest::newRow("fits, centred on the main window")
        << designed << main << QRect(0, 0, 1280, 1024) << QRect(97, 297, 628, 430);
    // 1024 x 768 at scale 2: the dialog at twice its size would not fit.
    QTest::newRow("scale 2 on 1024 x 768")
        << designed << QRect(38, 12, 436, 360) << QRect(0, 0, 512, 384) << QRect(0, 0, 512, 384);
    QTest::newRow("scale 1.5 on 1024 x 768, a panel at the top")
        << designed << QRect(120, 100, 436, 360) << QRect(0, 24, 682, 488)
        << QRect(24, 65, 628, 430);
    // A size larger than the area in both directions is cut to it, which leaves the area itself as
    // the result.
    QTest::newRow("saved larger than the screen")
        << QSize(2000, 1500) << main << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768);
    QTest::newRow("main window on the second screen")
        << designed << main.translated(1280, 0) << QRect(1280, 0, 1024, 768)
        << QRect(1377, 297, 628, 430);
    // A null owner makes the area the thing to centre on: (1024 - 628) / 2 = 198 and (768 - 430) /
    // 2 = 169.
    QTest::newRow("no owner: the area's centre")
        << designed << QRect() << QRect(0, 0, 1024, 768) << QRect(198, 169, 628, 430);
}

void MainFormTest::dialogFrame() {
    QFETCH(QSize, frame);
    QFETCH(QRect, owner);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    QCOMPARE(DialogFrame(frame, owner, area), placed);
}

void MainFormTest::placeInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceInside(frame, area), placed);
}

// Both windows open wholly on their screen, whatever the scale: the designed
// place where it fits. Run once more with QT_SCALE_FACTOR=2 on a 1280 x 1024
// screen, where the designed place lies half off the screen.
void MainFormTest::windowsOpenOnScreen() {
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(Show(main));
    // The available geometry leaves out panels and task bars, where the platform reports them.
    const QRect area = main.screen()->availableGeometry();
    const QRect designed(193, 332, 436, 360);  // the outer frame at 96 dpi
    qInfo("screen %dx%d, scale %g: main window at %d,%d, %dx%d", area.width(), area.height(),
          main.devicePixelRatioF(), main.frameGeometry().x(), main.frameGeometry().y(),
          main.frameGeometry().width(), main.frameGeometry().height());
    QVERIFY(area.contains(main.frameGeometry()));
    // Where the platform reports no frame, frameGeometry() is just the client area. Adding the
    // designed borders by hand, 4 at the sides and bottom and 23 at the top, still requires room
    // for them: 428 x 333 grows to 436 x 360.
    QVERIFY(area.contains(main.geometry().marginsAdded({4, 23, 4, 4})));
    // The exact place can be demanded only where it fits. On 1280 x 1024 at scale 2 the area is at
    // most 640 x 512, so only the containment checks above apply.
    if (area.contains(designed)) {
        QCOMPARE(main.pos(), designed.topLeft());
        QCOMPARE(main.size(), QSize(428, 333));
    }
    TAboutBox& about = windows.about();
    about.ShowHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(area.contains(about.frameGeometry()));

    // The Add dialog, with its buttons, on the main window's screen too.
    main.OpenDialog1->SetAnswersOnly(false);
    // Both start out as failures, so a dialog that never appears cannot pass the checks at the
    // end.
    QRect dialogFrame;
    bool buttonsInside = false;
    // Set up before the Add command, which does not return while its dialog is open. The timer
    // fires inside the dialog's own event loop and finds it as the active modal widget.
    QTimer::singleShot(0, &main, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            return;
        }
        if (!QTest::qWaitForWindowExposed(dialog)) {
            // The dialog has to be closed on this path too, or the Add command would never return.
            dialog->close();
            return;
        }
        dialogFrame = dialog->frameGeometry();
        buttonsInside = true;
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
            // Buttons that are not shown are left out, since their position says nothing about
            // what the user can reach.
            buttonsInside = buttonsInside && (!button->isVisible() || area.contains(onScreen));
        }
        // Closed only after measuring; this ends the modal loop and lets sbnAddClick return.
        dialog->close();
    });
    main.sbnAddClick(nullptr);
    qInfo("Add dialog at %d,%d, %dx%d", dialogFrame.x(), dialogFrame.y(), dialogFrame.width(),
          dialogFrame.height());
    QVERIFY(!dialogFrame.isNull());
    QVERIFY(area.contains(dialogFrame));
    QVERIFY(buttonsInside);
}

DATACHECK_UI_TEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
