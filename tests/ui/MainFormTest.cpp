// The main window and the Start command bound to it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "tests/support/DataFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/UiTest.h"
#include "ui/ScreenPlacement.h"

using uitest::Captions;
using uitest::kCaption;
using uitest::Show;
using uitest::States;
using uitest::Windows;

namespace {

// Builds the part that a run with failures adds to the window title, the three leading spaces
// included: Summary(2) is "   2个文件有问题!". The tests append it to kCaption, once for each run that
// had failures.
QString Summary(int count) {
    return QStringLiteral("   %1个文件有问题!").arg(count);
}

// A folder of files named by labels: P<n> passes, F<n> fails (one byte too
// many), M<n> is missing, D<n> is a folder.
class Folder {
public:
    // A label may name a subfolder first: "sub/F2".
    QString Path(const QString& label) {
        // Without a slash lastIndexOf gives -1, so left(0) is empty and mid(0) is the whole label.
        // "sub/F2" splits into "sub/" and "F2"; the slash stays with the folder so that the two
        // parts can simply be joined again.
        const qsizetype slash = label.lastIndexOf('/');
        const QString folder = label.left(slash + 1);
        const QString name = label.mid(slash + 1);
        // The name must not be empty, since front() needs a character. Paths() keeps to this by
        // skipping empty parts.
        const QChar kind = name.front();
        const int n = name.mid(1).toInt();
        // The kind goes into the prefix and the number into the header, so P1 and F1 have
        // different headers. Adding 1000 gives four digits for every n up to 8999.
        const datafiles::Header header{kind == 'P' ? "PA" : "FA", 1000 + n, 3, 1, 11};
        // In the list's form: with "\\" on Windows.
        const QString path = QDir::toNativeSeparators(dir_.filePath(
            folder + (kind == 'P' || kind == 'F' ? datafiles::ExpectedName(header) : name)));
        // A label's file is made on the first request only, and later calls just return the path.
        // Tests rely on this after a run: asking again for "F3" must not bring back the file that
        // the run has renamed, or the checks for missing files would see a fresh one.
        if (!made_.contains(label)) {
            made_ << label;
            // The subfolder has to exist before a file can be written into it. For a label without
            // one, "." names the temporary folder itself, which is already there.
            QDir(dir_.path()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder);
            if (kind == 'P') {
                datafiles::Write(path, header);
            } else if (kind == 'F') {
                datafiles::Write(path, header, 1);
            } else if (kind == 'D') {
                // For a D label the path above ends in the label itself, so this creates exactly
                // that path. An M label matches no branch: its path is returned and nothing is
                // made on disk.
                QDir(dir_.path()).mkdir(label);
            }
        }
        return path;
    }
    QStringList Paths(const QString& labels) {
        QStringList paths;
        // Order and repetitions are kept: "F1 F1" gives the same path twice but one file. An empty
        // string gives an empty list, which the tables use for a list without entries.
        for (const QString& label : labels.split(' ', Qt::SkipEmptyParts)) {
            paths << Path(label);
        }
        return paths;
    }

private:
    // Removed with all its contents when the Folder goes out of scope, so the returned paths name
    // real files only while the Folder lives.
    QTemporaryDir dir_;
    QStringList made_;
};

// Gives the text a user would read on the widget, by trying one widget type after the other. A
// tree view answers with the caption of its first column. What matches no type falls through to
// its window title: this serves the main window, and gives an empty string for the panel.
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
    if (auto* list = qobject_cast<QTreeView*>(widget)) {
        return list->model()->headerData(0, Qt::Horizontal).toString();
    }
    return widget->windowTitle();
}

// The native file system, recording the cursor at each existence test (the
// run's readers ask from their own threads, hence the lock); renaming a file
// in a folder named "boom" throws.
class RecordingFileSystem final : public datacheck::test::ForwardingFileSystem {
public:
    bool IsRegularFile(const std::string& path) override {
        // Nothing is recorded while no override cursor is set. The length of the list therefore
        // counts the tests made under such a cursor, and a run that set none would leave it empty.
        if (const QCursor* cursor = QApplication::overrideCursor()) {
            // The lock covers just the append and is released before the call is forwarded, so the
            // readers do not wait for each other's file access.
            const std::lock_guard lock(mutex_);
            cursors << cursor->shape();
        }
        return ForwardingFileSystem::IsRegularFile(path);
    }
    datacheck::RenameResult RenameNoReplace(const std::string& from,
                                            const std::string& to) override {
        // The separators on both sides make this match a whole folder name, not a file or folder
        // that merely contains the word. The exception comes before the call is forwarded, so the
        // file on disk keeps its name.
        if (from.find("/boom/") != std::string::npos ||
            from.find("\\boom\\") != std::string::npos) {
            throw std::runtime_error("磁盘错误");
        }
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }
    // Guarded by mutex_ while the run's threads append. The test reads it without the lock, after
    // sbnStartClick has returned.
    QList<Qt::CursorShape> cursors;

private:
    std::mutex mutex_;
};

}  // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. The tests that need the program's windows build their own Windows object,
// so no list, title or queued dialog answer carries over. File dialogs are answered beforehand
// through QueueAnswer, and exceptions reported to the user are collected in windows.exceptions.
class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void layoutTable_data();
    void layoutTable();
    void windowSettings_data();
    void windowSettings();
    void stateImages();
    void newEntryShowsNoImage();
    void focusOrderAndSelectionColour();
    void resizeKeepsToolbarAndColumn();
    void popupMenuWhere_data();
    void popupMenuWhere();
    void popupMenuItems();
    void addCommand_data();
    void addCommand();
    void fileDialogSettings();
    void fileDialogTakesTypedNames_data();
    void fileDialogTakesTypedNames();
    void fileDialogProposesFirstReturnedPath();
    void fileDialogProposesPathInMissingFolderWhole();
    void fileDialogOpenButton_data();
    void fileDialogOpenButton();
    void fileDialogSpeaksChinese();
    void startCommand_data();
    void startCommand();
    void startTwiceAppendsTwoSummaries();
    void startOnEmptyListRunsAdd();
    void startKeepsSelectionWithPositions();
    void startShowsWaitCursorAndNotifiesOnce();
    void exceptionText_data();
    void exceptionText();
    void exceptionInCommandIsShown();
    void exceptionInEventIsCaughtByNotify();
    void hotTrackSelects_data();
    void hotTrackSelects();
    void selectionAndHotTrackShown_data();
    void selectionAndHotTrackShown();
    void stateImagesDrawnAsTheyAre();
    void scrollBarHandleStandsOut();
    void failedEntryTellsWhy_data();
    void failedEntryTellsWhy();
    void fileDialogTakesLargeChoices();
    void fileDialogDetailsInChinese();
    void placeInside_data();
    void placeInside();
    void windowsOpenOnScreen();
};

// Each row's tag is also the object name by which layoutTable finds the widget, so renaming a
// widget means renaming its row.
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
    // The list begins where Panel1 ends and fills the rest: 25 + 308 = 333, the client height in
    // the row "Main".
    QTest::newRow("ListView1") << QRect(0, 25, 428, 308) << QStringLiteral("    文件名");
}

void MainFormTest::layoutTable() {
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    Windows windows;
    QVERIFY(Show(windows.main()));
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // findChild searches the descendants of a widget and not the widget itself, so the main window
    // has to be picked separately.
    QWidget* widget = name == "Main" ? &windows.main() : windows.main().findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    // The main window's place is its frame's; its size is the client area's.
    const QRect actual = widget->isWindow()
                             ? QRect(widget->frameGeometry().topLeft(), widget->size())
                             : widget->geometry();
    QCOMPARE(actual, rect);
    QCOMPARE(TextOf(widget), text);
    // pixelSize() is -1 for a font that was set in points, so this also shows that the size was
    // given in pixels and does not depend on the screen's dpi.
    QCOMPARE(widget->font().pixelSize(), 14);
    // Applies to the toolbar buttons alone; for the other rows the cast gives null and the checks
    // are skipped.
    if (auto* button = qobject_cast<TSpeedButton*>(widget)) {
        QCOMPARE(button->Glyph().size(), QSize(16, 16));
        QVERIFY(button->autoRaise());                  // flat until hovered
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);  // no focus, no access key
        QVERIFY(!button->isCheckable());
    }
}

// The settings are read here, while the rows are built, and stored by value. The window is gone
// when windowSettings runs, which then just compares the two columns.
void MainFormTest::windowSettings_data() {
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");
    Windows windows;
    TMain& main = windows.main();
    const TListView& list = *main.ListView1;
    // QVariant lets one pair of columns hold booleans, numbers, strings and colours. Flags are
    // turned into bool and enums into int by the callers, so that both sides of a row hold the
    // same type.
    const auto row = [](const char* tag, const QVariant& actual, const QVariant& expected) {
        QTest::newRow(tag) << actual << expected;
    };
    row("stays on top", bool(main.windowFlags() & Qt::WindowStaysOnTopHint), true);
    row("minimise and maximise boxes", bool(main.windowFlags() & Qt::WindowMinMaxButtonsHint),
        true);
    // families() lists the families asked for, not the one the system found, so the row also holds
    // on a machine where this font is not installed.
    row("font 宋体", main.font().families().contains(QStringLiteral("宋体")), true);
    row("version", QApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
    row("icon", !main.windowIcon().isNull(), true);
    row("list: extended selection", int(list.selectionMode()),
        int(QAbstractItemView::ExtendedSelection));
    row("list: no editing", int(list.editTriggers()), int(QAbstractItemView::NoEditTriggers));
    row("list: not sorted", list.isSortingEnabled(), false);
    row("list: header not clickable", list.header()->sectionsClickable(), false);
    row("list: header shown", list.header()->isHidden(), false);
    row("list: one column", list.model()->columnCount(), 1);
    // With PreventContextMenu the list swallows the right click. NoContextMenu would hand it on to
    // the parent widget instead.
    row("list: no context menu", int(list.contextMenuPolicy()), int(Qt::PreventContextMenu));
    row("list: white background", list.palette().color(QPalette::Base), QColor(Qt::white));
}

void MainFormTest::windowSettings() {
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

// Four state images of 16 x 16 with transparency; the index after them shows
// nothing, as no status does.
void MainFormTest::stateImages() {
    Windows windows;
    const TImageList& images = *windows.main().ImageList1;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(images.Image(i).size(), QSize(16, 16));
        QVERIFY(images.Image(i).hasAlphaChannel());
        QVERIFY2(images.Image(i).toImage() != images.Image(-1).toImage(),
                 qPrintable(QString::number(i)));
        // Each image is compared with those before it, which covers the six pairs among four
        // images once. Two equal images would make two states look the same to the user.
        for (int j = 0; j < i; ++j) {
            QVERIFY(images.Image(i).toImage() != images.Image(j).toImage());
        }
    }
    QCOMPARE(images.Image(4).toImage(), images.Image(-1).toImage());
}

// Captions in native form; a new entry has no status and shows no image (its
// image place stays empty).
void MainFormTest::newEntryShowsNoImage() {
    Windows windows;
    TMain& main = windows.main();
    // The path contains ".." on purpose: the caption may differ from it in the separators but must
    // not be shortened to "/tmp/a".
    main.Items().Append({QStringLiteral("/tmp/x/../a")});
    QCOMPARE(main.Items().Caption(0), QDir::toNativeSeparators(QStringLiteral("/tmp/x/../a")));
    QCOMPARE(main.Items().StateIndex(0), -1);
    const auto image =
        main.Items().data(main.Items().index(0), Qt::DecorationRole).value<QPixmap>();
    // The picture has its full size although it is transparent, so an entry without a status takes
    // up as much room as one with a state image.
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(image.toImage().pixelColor(8, 8).alpha(), 0);
    main.Items().SetStateIndex(0, 2);
    QCOMPARE(
        main.Items().data(main.Items().index(0), Qt::DecorationRole).value<QPixmap>().toImage(),
        main.ImageList1->Image(2).toImage());
}

// Focus first in the edit box, then the list; the buttons take none. The
// selection shows only while the list has the focus.
void MainFormTest::focusOrderAndSelectionColour() {
    Windows windows;
    TMain& main = windows.main();
    const TListView& list = *main.ListView1;
    QVERIFY(Show(main));
    // Qt reports a focus widget only while one of the program's windows is active, so the test
    // activates the window and waits before it looks at the focus.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(QApplication::focusWidget(), main.Edit1);
    QTest::keyClick(main.Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), main.ListView1);
    const QColor focused = list.palette().color(QPalette::Highlight);
    main.Edit1->setFocus();
    QCOMPARE(list.palette().color(QPalette::Highlight), QColor(Qt::white));
    // Guards the comparison above: with a palette whose highlight is white anyway, the change on
    // losing the focus would prove nothing.
    QVERIFY(focused != QColor(Qt::white));
}

void MainFormTest::resizeKeepsToolbarAndColumn() {
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(Show(main));
    main.resize(700, 400);
    // QTRY_COMPARE keeps the event loop running until the value is reached, as the layout may
    // follow the resize later. The checks after it rely on the window having its new size by then.
    QTRY_COMPARE(main.ListView1->width(), 700);
    QCOMPARE(main.Panel1->width(), 700);
    // The buttons keep their designed place when the panel gets wider; only the panel and the list
    // grow.
    QCOMPARE(main.sbnHelp->geometry(), QRect(368, 2, 49, 22));
    QCOMPARE(main.ListView1->height(), 400 - 25);
    // Compared with the viewport and not with the list, since a frame or a scroll bar takes part
    // of the list's width.
    QTRY_COMPARE(main.ListView1->header()->sectionSize(0), main.ListView1->viewport()->width());
}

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
    // In a scroll area the mouse acts on the viewport, so the event has to be sent there to take
    // the way a real right click takes.
    if (auto* list = qobject_cast<QAbstractScrollArea*>(widget)) {
        widget = list->viewport();
    }
    const QPoint at = widget->rect().center();
    // If the widget ignores the event, QApplication offers it to the parents in turn. So for a
    // button or the label the test covers the whole way up to whichever widget opens the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    QCOMPARE(main.PopupMenu1->isVisible(), opens);
    // Another popup than PopupMenu1 may be open too, such as the menu a line edit brings itself.
    // Any popup left open would take the input meant for the tests that follow.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

void MainFormTest::popupMenuItems() {
    Windows windows;
    TMain& main = windows.main();
    QStringList captions;
    for (QAction* action : main.PopupMenu1->actions()) {
        captions << action->objectName() + ' ' + action->text();
    }
    QCOMPARE(captions, (QStringList{"N1 增加(&A)", "N2 删除(&D)", "N3 开始(&R)", "N5 帮助(&H)"}));

    Folder folder;
    // The queued answer stands for the user's choice and is used by the dialog that N1 opens, so
    // nothing waits for input.
    main.OpenDialog1->QueueAnswer(QStringList{folder.Path("P1")});
    main.N1->trigger();  // Add
    QCOMPARE(main.OpenDialog1->Executions(), 1);
    QCOMPARE(main.Items().Count(), 1);
    main.N3->trigger();  // Start
    QCOMPARE(States(main), QStringLiteral("0"));
    main.N5->trigger();  // Help
    QVERIFY(windows.about().isVisible());
    // The same command closes the window that it opened: a second trigger hides the about box.
    main.N5->trigger();
    QVERIFY(!windows.about().isVisible());
}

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
    // The entries already present get state 0, so the check at the end can tell them from added
    // ones, which have -1. For "three files" the states must be 0 -1 -1 -1: adding neither resets
    // the old entries nor examines the new.
    for (int i = 0; i < main.Items().Count(); ++i) {
        main.Items().SetStateIndex(i, 0);
    }
    const int existing = main.Items().Count();
    if (chosen == "cancel") {
        // nullopt is the cancelled dialog, as opposed to a list of paths. Nothing may change then,
        // neither the entries nor the proposed file name.
        main.OpenDialog1->QueueAnswer(std::nullopt);
    } else {
        main.OpenDialog1->QueueAnswer(folder.Paths(chosen));
    }
    // Clicking the button instead of calling the handler also tests that the two are connected.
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

// Several files at once, no read-only option, resizable, no filter.
void MainFormTest::fileDialogSettings() {
    FileDialogWidget dialog(nullptr);
    // "treeView" is the object name that Qt's own widget-based file dialog gives its detail list.
    // The tests reach into the dialog through such names, as they do for "fileNameEdit" and
    // "buttonBox", so they depend on Qt's internal naming.
    auto* files = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    QVERIFY(files);
    QCOMPARE(files->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!dialog.findChild<QCheckBox*>());  // no read-only option
    QVERIFY(dialog.isSizeGripEnabled());
    // No filter: at most Qt's own "all files" entry, in whatever language.
    const QStringList filters = dialog.nameFilters();
    QVERIFY(filters.isEmpty() || (filters.size() == 1 && filters.front().endsWith("(*)")));
}

void MainFormTest::fileDialogTakesTypedNames_data() {
    QTest::addColumn<QString>("typed");        // "<folder>" stands for the dialog's folder
    QTest::addColumn<QStringList>("chosen");   // names in the folder; none: not accepted
    QTest::addColumn<QStringList>("filters");  // the name filters after it, when not accepted
    // Several names are typed in double quotes with a space between them. new.dat is not on disk:
    // a typed name is accepted whether or not such a file exists.
    QTest::newRow("existing and new name")
        << "\"a.dat\" \"new.dat\"" << QStringList{"a.dat", "new.dat"} << QStringList{};
    QTest::newRow("full path of no file")
        << "<folder>/新文件.05" << QStringList{"新文件.05"} << QStringList{};
    // A typed pattern filters the folder's files instead of naming one.
    QTest::newRow("pattern") << "*.05" << QStringList{} << QStringList{"*.05"};
}

void MainFormTest::fileDialogTakesTypedNames() {
    QFETCH(QString, typed);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, filters);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    // Just the file's presence matters here, so a default header will do.
    QVERIFY(datafiles::Write(dir.filePath("a.dat"), {}));
    FileDialogWidget dialog(nullptr);
    dialog.setDirectory(dir.path());
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);

    // The temporary folder is not known when the rows are made, so its placeholder is filled in
    // here. replace() changes this test's own copy of the row's text.
    edit->setText(typed.replace(QStringLiteral("<folder>/"), dir.path() + QLatin1Char('/')));
    dialog.accept();
    // A pattern leaves the dialog open: result() keeps its initial 0, the pattern becomes the name
    // filter and the edit box is emptied for the next name.
    if (chosen.isEmpty()) {
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(dialog.nameFilters(), filters);
        QVERIFY(edit->text().isEmpty());
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QStringList paths;
    for (const QString& name : chosen) {
        paths << dir.filePath(name);
    }
    QCOMPARE(dialog.ChosenFiles(), paths);
}

// The dialog opens next time in the folder of the first returned path, with
// that name filled in.
void MainFormTest::fileDialogProposesFirstReturnedPath() {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    TOpenDialog open(nullptr);
    // Two paths, so that the test can tell the first from the last. Execute() takes this answer
    // and remembers the first path; Prepare() then applies it to a new dialog.
    open.QueueAnswer(QStringList{dir.filePath("a.dat"), dir.filePath("b.dat")});
    QVERIFY(open.Execute());
    FileDialogWidget next(nullptr);
    open.Prepare(next);
    // Both sides are resolved to canonical form, because the temporary folder may be reached
    // through a symbolic link and then has two spellings.
    QCOMPARE(QDir(next.directory()).canonicalPath(), dir.canonicalPath());
    QCOMPARE(next.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
             QStringLiteral("a.dat"));
    // Selected: a typed or pasted name replaces it.
    QCOMPARE(next.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->selectedText(),
             QStringLiteral("a.dat"));
}

// A path typed into a folder that does not exist is proposed whole.
void MainFormTest::fileDialogProposesPathInMissingFolderWhole() {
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
    // No folder can be opened for this path, so the edit box must carry the folder part as well;
    // "new.dat" alone would name a file somewhere else.
    QCOMPARE(thirdEdit->text(), QDir::toNativeSeparators(nowhere));
    // Accepting the proposal unchanged must give back the path it came from, again with "/" as
    // separator.
    third.accept();
    QCOMPARE(third.ChosenFiles(), QStringList{nowhere});
}

void MainFormTest::fileDialogOpenButton_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("chosen");  // relative to the folder; none: not accepted
    QTest::newRow("name of no file") << "new.dat" << QStringList{"new.dat"};
    QTest::newRow("existing and new") << "\"a.dat\" \"new.dat\"" << QStringList{"a.dat", "new.dat"};
    QTest::newRow("existing") << "a.dat" << QStringList{"a.dat"};
    // With nothing typed the Open button stays disabled, so the click in the test has no effect,
    // the result stays 0 and no file is chosen.
    QTest::newRow("empty") << "" << QStringList{};
}

// Qt's own texts come in the program's language, as the scripts install Qt's
// translations.
void MainFormTest::fileDialogSpeaksChinese() {
    // Expects Qt's translations to be loaded already by the time the dialog is built. The buttons
    // are looked up by their role, as their order differs between platforms.
    FileDialogWidget dialog(nullptr);
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    auto* nameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    QVERIFY(box && box->button(QDialogButtonBox::Open) && nameLabel);
    QCOMPARE(box->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(nameLabel->text(), QStringLiteral("文件名称(&N)："));
}

void MainFormTest::fileDialogOpenButton() {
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
    // Any text enables the button, also the name of a file that does not exist.
    QCOMPARE(open->isEnabled(), !typed.isEmpty());
    // Qt judges again later, e.g. once it has read the folder.
    open->setEnabled(false);
    // Checked directly after the button was disabled, with no event processed in between, so the
    // dialog has to correct the state at once and not on some later event.
    QCOMPARE(open->isEnabled(), !typed.isEmpty());
    // The mouse user's way to confirm, taken exactly as Return is.
    QTest::mouseClick(open, Qt::LeftButton);
    // A click on a disabled button does nothing, so for the empty row this also proves that the
    // dialog was not closed.
    QCOMPARE(dialog.result(), chosen.isEmpty() ? 0 : int(QDialog::Accepted));
    QStringList expected;
    for (const QString& name : chosen) {
        expected << dir.filePath(name);
    }
    QCOMPARE(dialog.ChosenFiles(), expected);
}

void MainFormTest::startCommand_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("failed");
    // States are 0 for passed, 1 for missing and 2 for failed. The expected order comes from
    // exchanges: F3 changes places with P1, the first entry that has not failed, giving F3 M2 P1
    // P4 F5; then F5 changes places with M2, giving F3 F5 P1 P4 M2.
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
    // Tells an exchange from an insertion: moving F3 up by inserting it would give F3 P1 P2.
    QTest::newRow("failed moves up") << "P1 P2 F3"
                                     << "F3 P2 P1"
                                     << "2 0 0" << 1;
    QTest::newRow("past a missing one") << "M1 F2"
                                        << "F2 M1"
                                        << "2 1" << 1;
    // A folder is no regular file and counts as missing, not as failed, so it adds nothing to the
    // title.
    QTest::newRow("folder") << "D1"
                            << "D1"
                            << "1" << 0;
    // The first entry fails and its file is renamed, so the second entry finds nothing under the
    // same path and is missing. The title counts one failure, not two.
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
    // With entries in the list, Start must not ask for files; it does so for an empty list alone.
    QCOMPARE(main.OpenDialog1->Executions(), 0);
    // Failed files were renamed with the size mark; passed ones are untouched.
    for (const QString& label : before.split(' ')) {
        const QString path = folder.Path(label);
        // An F file is one byte too long, which gives the mark WS_-1 at the end of its old name.
        // Labels of the other kinds must have no such file beside them.
        QCOMPARE(QFileInfo::exists(path + "WS_-1"), label.startsWith('F'));
        if (label.startsWith('P')) {
            QVERIFY(QFileInfo(path).isFile());
        }
    }
}

void MainFormTest::startTwiceAppendsTwoSummaries() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    // F1 to F3 fail in the first run and stay at the top in their order. F5 is then appended as
    // the fifth entry; in the second run it changes places with F1, now missing, which gives the
    // states 2 1 1 0 1.
    main.Items().Append(folder.Paths("F1 F2 F3 P4"));
    main.sbnStartClick(nullptr);
    QCOMPARE(main.windowTitle(), kCaption + Summary(3));
    main.Items().Append(folder.Paths("F5"));
    main.sbnStartClick(nullptr);
    // The renamed files are missing now and not counted.
    QCOMPARE(States(main), QStringLiteral("2 1 1 0 1"));
    // A new summary goes after the earlier one instead of replacing it, so the title grows with
    // each run that has failures.
    QCOMPARE(main.windowTitle(), kCaption + Summary(3) + Summary(1));
}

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
    // F1 would have been renamed by a run, so its presence under the old name shows that the first
    // click merely added the files. Path() does not create it again.
    QVERIFY(QFileInfo::exists(folder.Path("F1")));
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);  // a second Start examines them
    QCOMPARE(States(main), QStringLiteral("2 0"));
}

void MainFormTest::startKeepsSelectionWithPositions() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append(folder.Paths("P1 P2 F3"));
    auto* selection = main.ListView1->selectionModel();
    // Row 2 holds F3 before the run and P1 after it. The selection belongs to the position, so row
    // 2 stays selected and the selection does not follow F3 to the top.
    selection->select(main.Items().index(2),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    main.sbnStartClick(nullptr);
    QCOMPARE(Captions(main), folder.Paths("F3 P2 P1"));
    QCOMPARE(selection->selectedRows(), QModelIndexList{main.Items().index(2)});
}

void MainFormTest::startShowsWaitCursorAndNotifiesOnce() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    RecordingFileSystem files;
    main.SetFileSystem(&files);
    main.Items().Append(folder.Paths("P1 M2 F3 P4 F5"));
    QSignalSpy changes(&main.Items(), &QAbstractItemModel::dataChanged);
    main.sbnStartClick(nullptr);
    // One test for each of the five entries, the missing one included, and each under the wait
    // cursor. The line after it checks that the cursor is given back when the run ends.
    QCOMPARE(files.cursors, QList<Qt::CursorShape>(5, Qt::WaitCursor));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The view hears of the run once, after it (one repaint, not one per write).
    QCOMPARE(changes.count(), 1);
    // The arguments of dataChanged are the first and the last changed index, so the single signal
    // must span rows 0 to 4, the whole list.
    QCOMPARE(changes.front().at(0).toModelIndex().row(), 0);
    QCOMPARE(changes.front().at(1).toModelIndex().row(), 4);
}

void MainFormTest::exceptionText_data() {
    // The rows fit a rule on the code of the last character. Up to the full stop (33 for "!", 45
    // for "-", 46 for ".") nothing is added; above it, starting with "/" at 47, a full stop is. An
    // empty message stays empty.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Disk full"
                            << "Disk full.";
    QTest::newRow("full stop") << "Disk full."
                               << "Disk full.";
    QTest::newRow("exclamation mark") << "Disk full!"
                                      << "Disk full!";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("digit") << "error 5"
                           << "error 5.";
    QTest::newRow("Chinese") << "磁盘错误"
                             << "磁盘错误.";
    QTest::newRow("empty") << ""
                           << "";
}

void MainFormTest::exceptionText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(StandardExceptionText(message), shown);
}

void MainFormTest::exceptionInCommandIsShown() {
    Folder folder;
    Windows windows;
    TMain& main = windows.main();
    RecordingFileSystem files;
    main.SetFileSystem(&files);
    // F2 has a wrong size, so the run tries to rename it, and its folder "boom" makes that rename
    // throw. P1 has been dealt with by then and P3 has not been given a state.
    main.Items().Append(folder.Paths("P1 boom/F2 P3"));
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);
    QCOMPARE(windows.exceptions.size(), std::size_t(1));
    QCOMPARE(windows.exceptions[0].caption, uitest::kTitle);
    QCOMPARE(windows.exceptions[0].text, QStringLiteral("磁盘错误."));
    // The run ended at the entry: it stays missing, the rest as they were.
    QCOMPARE(States(main), QStringLiteral("0 1 -1"));
    QCOMPARE(main.windowTitle(), kCaption);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The loop goes on: the window still works.
    main.SetFileSystem(nullptr);
    // The entry gets the path of a good file. boom/F2 still has its wrong size and would fail in
    // the next run instead of passing.
    main.Items().SetCaption(1, folder.Path("P2"));
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);
    QCOMPARE(States(main), QStringLiteral("0 0 0"));
}

namespace {
class Thrower final : public QObject {
public:
    bool event(QEvent* event) override {
        // Throws for the one event type the test sends; everything else, such as events Qt itself
        // delivers to the object, is handled as usual.
        if (event->type() == QEvent::User) {
            throw std::runtime_error("thrown by an event handler");
        }
        return QObject::event(event);
    }
};
}  // namespace

void MainFormTest::exceptionInEventIsCaughtByNotify() {
    Windows windows;
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent passes through the application's notify, where the exception is caught and
    // reported. The call therefore returns false, as for an unhandled event, and the exception
    // does not reach the test.
    QCOMPARE(QApplication::sendEvent(&thrower, &event), false);
    QCOMPARE(windows.exceptions.size(), std::size_t(1));
    QCOMPARE(windows.exceptions[0].text, QStringLiteral("thrown by an event handler."));
}

void MainFormTest::hotTrackSelects_data() {
    QTest::addColumn<QList<QPoint>>("moves");  // from where the pointer entered entry 1
    QTest::addColumn<QString>("restarts");     // per move: R starts the hover time anew
    QTest::newRow("no move") << QList<QPoint>{} << "";
    QTest::newRow("jitter within 4 x 4")
        << QList<QPoint>{{1, 1}, {2, -2}, {-2, 2}, {-1, 0}} << "....";
    QTest::newRow("keeps going along the entry")
        << QList<QPoint>{{3, 0}, {6, 0}, {9, 0}, {12, 1}} << "RRRR";
    // Distances count from where the hover time last started, not from the previous move. 1 and 2
    // are within reach of 0, 3 is not and becomes the new start; 4 and 5 are near 3, and 6 starts
    // anew again.
    QTest::newRow("slowly along the entry")
        << QList<QPoint>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}} << "..R..R";
    // After the restart at 3, going back to 1 is a distance of 2 and changes nothing. From there
    // to -3 is measured from 3 as well, a distance of 6, and starts the time anew.
    QTest::newRow("up and down") << QList<QPoint>{{0, 3}, {0, 1}, {0, -3}} << "R.R";
}

void MainFormTest::hotTrackSelects() {
    QFETCH(QList<QPoint>, moves);
    QFETCH(QString, restarts);
    Windows windows;
    TMain& main = windows.main();
    TListView& list = *main.ListView1;
    main.Items().Append({"/a", "/b", "/c"});
    QVERIFY(Show(main));
    auto* timer = list.findChild<QTimer*>(QStringLiteral("hoverTimer"));
    QVERIFY(timer);
    QWidget* viewport = list.viewport();
    // Sends a move without any button pressed, which is what hovering is. The event goes straight
    // to the viewport, so the real pointer's place has no influence.
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    const QModelIndex entry = main.Items().index(1);
    // Starting from the middle of the entry leaves room for the small vertical moves, so the
    // pointer stays on entry 1 and HotIndex() must not change.
    const QPoint entered = list.visualRect(entry).center();
    moveTo(entered);
    QCOMPARE(list.HotIndex(), entry);
    QVERIFY(timer->isActive());

    // With the timer stopped before each move, it runs again only if that move
    // started the hover time anew; no move selects anything by itself.
    for (qsizetype i = 0; i < moves.size(); ++i) {
        timer->stop();
        moveTo(entered + moves[i]);
        QCOMPARE(list.HotIndex(), entry);
        QVERIFY2(timer->isActive() == (restarts[i] == 'R'), qPrintable(QString::number(i)));
    }
    QVERIFY(list.selectionModel()->selectedRows().isEmpty());

    // The pointer moves on and rests: when the hover time is up, the entry is
    // selected.
    moveTo(entered + QPoint(40, 0));
    QVERIFY(timer->isActive());
    // Lets the hover time run out without waiting for it. A QTimer reacts only to events with its
    // own id, and that id changes when it is started again, so it is read here, after the last
    // move.
    QTimerEvent elapsed(timer->timerId());
    QApplication::sendEvent(timer, &elapsed);
    QCOMPARE(list.selectionModel()->selectedRows(), QModelIndexList{entry});
}

namespace {
// The colour that the list's delegate paints, over the white background, at
// the right end of entry `row` when the pointer is on it.
QColor HotColour(TListView& list, int row) {
    QStyleOptionViewItem option;
    option.initFrom(&list);  // the list's palette, as the list itself hands it on
    option.widget = &list;
    option.rect = QRect(0, 0, 200, 18);
    option.state |= QStyle::State_MouseOver;
    // A view sets this flag itself when it paints a row. Here the delegate is called directly, so
    // the row's real selection has to be put into the option by hand.
    if (list.selectionModel()->isRowSelected(row)) {
        option.state |= QStyle::State_Selected;
    }
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    list.itemDelegate()->paint(&painter, option, list.model()->index(row, 0));
    painter.end();
    // Two pixels from the right edge, where short captions like "/a" do not reach, so the pixel
    // shows the background and no part of a letter or image.
    return image.pixelColor(option.rect.right() - 2, option.rect.center().y());
}
}  // namespace

void MainFormTest::selectionAndHotTrackShown_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("selectionShown");
    QTest::newRow("list focused") << "" << true;
    QTest::newRow("focus in the edit box") << "edit" << false;
    QTest::newRow("focus out to another window") << "out window" << false;
    QTest::newRow("focus out to a popup") << "out popup" << true;
    QTest::newRow("toolbar menu open") << "menu" << true;
    QTest::newRow("toolbar menu closed") << "menu closed" << true;
}

void MainFormTest::selectionAndHotTrackShown() {
    QFETCH(QString, then);
    QFETCH(bool, selectionShown);
    Windows windows;
    TMain& main = windows.main();
    TListView& list = *main.ListView1;
    main.Items().Append({"/a", "/b"});
    QVERIFY(Show(main));
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    list.setFocus(Qt::MouseFocusReason);
    list.selectionModel()->select(main.Items().index(0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The colour the application has for this widget when the list changes nothing itself. It is
    // the reference for telling a shown selection from a hidden one.
    const QColor highlight = QApplication::palette(&list).color(QPalette::Highlight);
    // Row 1 is not selected, so this is the plain hover colour. Row 0 is selected and must look
    // different while the list has the focus; both facts are the starting point for the
    // comparisons after the focus has changed.
    const QColor hot = HotColour(list, 1);
    QVERIFY(hot != QColor(Qt::white));
    QVERIFY(HotColour(list, 0) != hot);  // the selection's colour
    QCOMPARE(list.palette().color(QPalette::Highlight), highlight);

    if (then == "edit") {
        main.Edit1->setFocus(Qt::TabFocusReason);
    } else if (then.startsWith("out")) {
        // The event is sent to the list alone, without a real change of focus, so that the reason
        // it carries is what makes the two "out" rows differ.
        QFocusEvent out(QEvent::FocusOut,
                        then == "out popup" ? Qt::PopupFocusReason : Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&list, &out);
    } else if (then.startsWith("menu")) {
        // The right-click menu takes the focus away with Qt::PopupFocusReason;
        // the user still sees what its Delete item would delete.
        const QPoint at = main.Label2->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, main.Label2->mapToGlobal(at));
        QApplication::sendEvent(main.Label2, &event);
        QVERIFY(main.PopupMenu1->isVisible());
        if (then == "menu closed") {
            main.PopupMenu1->close();
        }
    }
    QCOMPARE(list.palette().color(QPalette::Highlight) == highlight, selectionShown);
    // Together with the line above this allows exactly two colours, the normal highlight for a
    // shown selection and white for a hidden one.
    QCOMPARE(list.palette().color(QPalette::Highlight) == QColor(Qt::white), !selectionShown);
    // Hot-tracking goes on with or without the focus, in the same colour, on
    // a selected entry too while the selection is hidden.
    QCOMPARE(HotColour(list, 1), hot);
    QCOMPARE(HotColour(list, 0) == hot, !selectionShown);
    // In the row "menu" the toolbar's menu is still open here and would take the input of the next
    // row.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

// A selected entry's state image keeps its own colours: the style would tint
// it with the highlight colour.
void MainFormTest::stateImagesDrawnAsTheyAre() {
#ifdef Q_OS_WIN
    QSKIP("Windows' own style (windowsvista) still tints a selected entry's state image");
#endif
    Windows windows;
    TMain& main = windows.main();
    TListView& list = *main.ListView1;
    main.Items().Append({"/a", "/b", "/c"});
    // Entry i gets state i, so below the row number is also the number of the image expected in
    // it.
    for (int i = 0; i < 3; ++i) {
        main.Items().SetStateIndex(i, i);
    }
    QVERIFY(Show(main));
    list.setFocus(Qt::MouseFocusReason);
    list.selectAll();
    QVERIFY(list.SelectionShown());
    for (int row = 0; row < 3; ++row) {
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.widget = &list;
        option.rect = QRect(0, 0, 200, 18);
        option.state |= QStyle::State_Selected | QStyle::State_Active;
        option.decorationSize = QSize(16, 16);
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        list.itemDelegate()->paint(&painter, option, list.model()->index(row, 0));
        painter.end();
        // The image's place: the first opaque pixel of the image is found
        // where it lands by trying every offset along the row.
        const QImage state =
            main.ImageList1->Image(row).toImage().convertToFormat(QImage::Format_ARGB32);
        bool found = false;
        // Tries each place where a 16 x 16 image fits into the 200 x 18 picture: x from 0 to 184
        // and y from 0 to 2. The delegate may thus put the image anywhere in the row without
        // breaking the test.
        for (int x = 0; x + 16 <= image.width() && !found; ++x) {
            for (int y = 0; y + 16 <= image.height() && !found; ++y) {
                bool same = true;
                for (int sy = 0; sy < 16 && same; ++sy) {
                    for (int sx = 0; sx < 16 && same; ++sx) {
                        const QColor want = state.pixelColor(sx, sy);
                        // Only fully opaque pixels can be compared. The others blend with the
                        // selection's background, which differs from the image's own colour by
                        // design.
                        if (want.alpha() == 255) {
                            same = image.pixelColor(x + sx, y + sy).rgb() == want.rgb();
                        }
                    }
                }
                found = same;
            }
        }
        QVERIFY2(found, qPrintable(QStringLiteral("state image %1 not drawn as it is").arg(row)));
    }
}

// A long list must look scrollable: the handle differs clearly from its groove.
void MainFormTest::scrollBarHandleStandsOut() {
    Windows windows;
    TMain& main = windows.main();
    QStringList paths;
    // Enough entries that the list cannot show them all, so the scroll bar appears with a handle
    // shorter than its groove.
    for (int i = 0; i < 500; ++i) {
        paths << QStringLiteral("/data/%1").arg(i);
    }
    main.Items().Append(paths);
    QVERIFY(Show(main));
    QScrollBar* bar = main.ListView1->verticalScrollBar();
    QVERIFY(bar->isVisible());
    // QScrollBar fills such an option itself in a protected method, so it is rebuilt here from the
    // bar's public values. The style computes the handle's place and length from the range,
    // position and page step; with other values the two points below would miss their parts.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarGroove, bar);
    QVERIFY(handle.height() < groove.height());
    const QImage shot = bar->grab().toImage();
    const QPoint inHandle = handle.center();
    // The list is at its top, so the handle is at the upper end and a point just above the
    // groove's lower end lies outside it. The check after it makes sure of that.
    const QPoint inGroove(groove.center().x(), groove.bottom() - 4);
    QVERIFY(!handle.contains(inGroove));
    // The difference of the two grey values, each from 0 to 255. At least 40 is required, so a
    // handle that can hardly be told from the groove fails the test.
    const int contrast = std::abs(qGray(shot.pixel(inHandle)) - qGray(shot.pixel(inGroove)));
    qInfo("handle %d, groove %d", qGray(shot.pixel(inHandle)), qGray(shot.pixel(inGroove)));
    QVERIFY2(contrast >= 40, qPrintable(QStringLiteral("contrast %1").arg(contrast)));
}

// A failed entry's tooltip: the path, then why and what became of the name.
void MainFormTest::failedEntryTellsWhy_data() {
    QTest::addColumn<int>("nameNumber");
    QTest::addColumn<int>("formatCode");
    QTest::addColumn<int>("sizeDelta");
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<QString>("note");  // empty: passed, the tooltip is the path
    // The file is named XY~234.05 while its header asks for four digits, so the name alone is
    // wrong. The new name is the one the header gives, followed by the mark.
    QTest::newRow("renamed") << 234 << 9 << 0 << false
                             << QStringLiteral("名字不对，已改名为 XY~0234.05WN_");
    QTest::newRow("wrong size") << 1234 << 9 << 68 << false
                                << QStringLiteral("大小不对，已改名为 XY~1234.05WS_-68");
    // Here and for the incomplete header the note tells of no new name: the entry fails but its
    // file is left as it is.
    QTest::newRow("unknown format")
        << 1234 << 10 << 0 << false << QStringLiteral("格式代码 10 不认识");
    QTest::newRow("incomplete header") << 1234 << 9 << 0 << true << QStringLiteral("文件头不完整");
    QTest::newRow("passed") << 1234 << 9 << 0 << false << QString();
}

void MainFormTest::failedEntryTellsWhy() {
    QFETCH(int, nameNumber);
    QFETCH(int, formatCode);
    QFETCH(int, sizeDelta);
    QFETCH(bool, incomplete);
    QFETCH(QString, note);
    QTemporaryDir temp;
    const datafiles::Header header{"XY", nameNumber, 0, 0, formatCode};
    // Named as its header would have it when the number has four digits.
    const QString path = temp.filePath(QStringLiteral("XY~%1.05").arg(nameNumber));
    QVERIFY(datafiles::Write(path, header, sizeDelta));
    if (incomplete) {
        QVERIFY(QFile::resize(path, 100));  // ends before RecordCount
    }
    Windows windows;
    TMain& main = windows.main();
    // The second path does not exist. It gives the list a missing entry, whose tooltip must stay
    // the plain path.
    main.Items().Append({path, "/no/such/file"});
    main.sbnStartClick(nullptr);
    // Finds the examined entry by the state that it does not have: the one which is not missing.
    // The other entry is then row 1 - row.
    const int row = main.Items().StateIndex(0) == 1 ? 1 : 0;
    QCOMPARE(main.Items().StateIndex(row), note.isEmpty() ? 0 : 2);
    const QString tip = main.Items().data(main.Items().index(row), Qt::ToolTipRole).toString();
    QCOMPARE(tip, note.isEmpty() ? QDir::toNativeSeparators(path)
                                 : QDir::toNativeSeparators(path) + "\n" + note);
    // The list itself shows only the path; a missing entry's tooltip too.
    QCOMPARE(main.Items().data(main.Items().index(row), Qt::DisplayRole).toString(),
             QDir::toNativeSeparators(path));
    QCOMPARE(main.Items().data(main.Items().index(1 - row), Qt::ToolTipRole).toString(),
             QDir::toNativeSeparators(QStringLiteral("/no/such/file")));

    // The next run's verdict replaces it: the renamed file is missing now.
    main.sbnStartClick(nullptr);
    // Only a renamed file is gone for the second run. Where the note speaks of no new name the
    // file is still there, so there is no changed verdict to check.
    if (!note.contains(QStringLiteral("已改名"))) {
        return;
    }
    QCOMPARE(main.Items().StateIndex(row), 1);
    QCOMPARE(main.Items().data(main.Items().index(row), Qt::ToolTipRole).toString(),
             QDir::toNativeSeparators(path));
}

// Choosing all of a large folder in the dialog (Ctrl+A in its list) takes
// every file, however long the names are together.
void MainFormTest::fileDialogTakesLargeChoices() {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    // 2000 names of 44 characters make 88,000 characters, even without quotes and spaces. A
    // QLineEdit holds 32,767 by default, so a choice that went through the name box would lose
    // files.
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
    // The folder is read in the background. Ctrl+A before the end of that would select just the
    // files listed so far.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.IsListed(), 30000);
    auto* files = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    // The dialog has two views of the folder and shows one of them; keys sent to the hidden one
    // would have no effect.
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
    // A right count could still hide a file taken twice in place of another, which the set would
    // reveal.
    QCOMPARE(QSet<QString>(chosen.begin(), chosen.end()).size(), kFiles);
    for (const QString& path : chosen) {
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    }
}

// The detail columns of the dialog: Chinese sizes, types and dates under any
// system locale (the suites run under the C locale), each shown whole.
void MainFormTest::fileDialogDetailsInChinese() {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    QVERIFY(dir.mkdir(QStringLiteral("子目录")));
    QFile text(dir.filePath(QStringLiteral("说明.txt")));
    // "twelve bytes" is itself 12 bytes long, which the size column must show as "12 字节". The file
    // is closed before the dialog opens, so that its size on disk is final.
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
    // The model fills in the background, so the test waits for both entries, the folder and the
    // file.
    QTRY_COMPARE(model->rowCount(root), 2);
    // The loop assigns the rows by the name in their first cell, so the test does not depend on
    // the order in which the dialog sorts files and folders.
    QString folderRow;
    QString fileRow;
    for (int row = 0; row < 2; ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column) {
            cells << model->index(row, column, root).data().toString();
        }
        (cells[0] == QStringLiteral("子目录") ? folderRow : fileRow) = cells.join('|');
        // The expected date is written in the Chinese locale by name and not in the default one,
        // which may be the C locale here.
        const QDateTime modified = QFileInfo(dir.filePath(cells[0])).lastModified();
        QCOMPARE(
            cells[3],
            QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
        // No English word anywhere in size, type or date.
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
        // The name column is left out, since "说明.txt" rightly contains Latin letters.
        QVERIFY2(!cells.mid(1).join(' ').contains(latinWord), qPrintable(cells.join('|')));
    }
    // The cells are name, size, type and date. A folder has no size, hence the two bars in a row.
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

void MainFormTest::placeInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    // The outer frame: the client area of 428 x 333 with 4 pixels at the left, right and bottom
    // and 23 at the top, so 428 + 8 = 436 and 333 + 27 = 360.
    const QRect designed(193, 332, 436, 360);
    QTest::newRow("fits") << designed << QRect(0, 0, 1024, 768) << designed;
    // 1280 x 1024 at scale 2: half of the window would lie below the screen.
    QTest::newRow("scale 2") << designed << QRect(0, 0, 640, 512) << QRect(193, 152, 436, 360);
    // The right edge would be at 193 + 436 = 629, which is 29 too far, so x becomes 164. In "scale
    // 2" the lower edge at 332 + 360 = 692 is 180 below 512, so y becomes 152. The size stays as
    // it is in both.
    QTest::newRow("off the right")
        << designed << QRect(0, 0, 600, 800) << QRect(164, 332, 436, 360);
    QTest::newRow("second screen") << designed.translated(1280, 0) << QRect(1280, 0, 1280, 1024)
                                   << designed.translated(1280, 0);
    // Each direction is moved on its own, from -50 to 0 and from -20 to 30. The area starts at 30
    // here, so a result of 0 for y would show that its origin was ignored.
    QTest::newRow("above and left")
        << QRect(-50, -20, 100, 100) << QRect(0, 30, 640, 480) << QRect(0, 30, 100, 100);
    // When moving cannot help, the window shrinks to the area: 436 x 360 becomes 400 x 300 at the
    // area's corner.
    QTest::newRow("larger than the area")
        << designed << QRect(10, 20, 400, 300) << QRect(10, 20, 400, 300);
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
    const QRect area = main.screen()->availableGeometry();
    const QRect designed(193, 332, 436, 360);  // the outer frame at 96 dpi
    qInfo("screen %dx%d, scale %g: main window at %d,%d, %dx%d", area.width(), area.height(),
          main.devicePixelRatioF(), main.frameGeometry().x(), main.frameGeometry().y(),
          main.frameGeometry().width(), main.frameGeometry().height());
    QVERIFY(area.contains(main.frameGeometry()));
    // Adds the designed frame to the client area. Where the platform draws no frame,
    // frameGeometry() is no larger than the client area, and the line above alone would not show
    // that there is room for one.
    QVERIFY(area.contains(main.geometry().marginsAdded({4, 23, 4, 4})));
    // The exact place and size are required only if the whole designed frame fits. On a smaller
    // screen the two checks above have to do.
    if (area.contains(designed)) {
        QCOMPARE(main.pos(), designed.topLeft());
        QCOMPARE(main.size(), QSize(428, 333));
    }
    TAboutBox& about = windows.about();
    about.ShowHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(area.contains(about.frameGeometry()));
}

// Supplies the program's main function for this class. The moc file is included after it because a
// class with Q_OBJECT that is defined in a .cpp file needs its generated code in the same file.
DATACHECK_UI_TEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
