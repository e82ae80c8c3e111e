// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's list of entries: its state images, focus and selection,
// hot-tracking, scrolling, and what a failed entry's tooltip says.
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "tests/support/DataFiles.h"
#include "tests/ui/UiTest.h"

using uitest::Show;
using uitest::Windows;

class ListViewTest : public QObject {
    Q_OBJECT
private slots:
    void stateImages();
    void newEntryShowsNoImage();
    void focusOrderAndSelectionColour();
    void hotTrackSelects_data();
    void hotTrackSelects();
    void selectionAndHotTrackShown_data();
    void selectionAndHotTrackShown();
    void stateImagesDrawnAsTheyAre();
    void scrollBarHandleStandsOut();
    void failedEntryTellsWhy_data();
    void failedEntryTellsWhy();
    void windowsGoWithChangesNotLaidOut_data();
    void windowsGoWithChangesNotLaidOut();
};

// Four state images of 16 x 16 with transparency; the index after them shows
// nothing, as no status does.
void ListViewTest::stateImages() {
    Windows windows;
    const TImageList& images = *windows.main().ImageList1;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(images.Image(i).size(), QSize(16, 16));
        QVERIFY(images.Image(i).hasAlphaChannel());
        QVERIFY2(images.Image(i).toImage() != images.Image(-1).toImage(),
                 qPrintable(QString::number(i)));
        for (int j = 0; j < i; ++j) {
            QVERIFY(images.Image(i).toImage() != images.Image(j).toImage());
        }
    }
    QCOMPARE(images.Image(4).toImage(), images.Image(-1).toImage());
}

// Captions in native form; a new entry has no status and shows no image (its
// image place stays empty).
void ListViewTest::newEntryShowsNoImage() {
    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({QStringLiteral("/tmp/x/../a")});
    QCOMPARE(main.Items().Caption(0), QDir::toNativeSeparators(QStringLiteral("/tmp/x/../a")));
    QCOMPARE(main.Items().StateIndex(0), -1);
    const auto image =
        main.Items().data(main.Items().index(0), Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(image.toImage().pixelColor(8, 8).alpha(), 0);
    main.Items().SetStateIndex(0, 2);
    QCOMPARE(
        main.Items().data(main.Items().index(0), Qt::DecorationRole).value<QPixmap>().toImage(),
        main.ImageList1->Image(2).toImage());
}

// Focus first in the edit box, then the list; the buttons take none. The
// selection shows only while the list has the focus.
void ListViewTest::focusOrderAndSelectionColour() {
    Windows windows;
    TMain& main = windows.main();
    const TListView& list = *main.ListView1;
    QVERIFY(Show(main));
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(QApplication::focusWidget(), main.Edit1);
    QTest::keyClick(main.Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), main.ListView1);
    const QColor focused = list.palette().color(QPalette::Highlight);
    main.Edit1->setFocus();
    QCOMPARE(list.palette().color(QPalette::Highlight), QColor(Qt::white));
    QVERIFY(focused != QColor(Qt::white));
}

void ListViewTest::hotTrackSelects_data() {
    QTest::addColumn<QList<QPoint>>("moves");  // from where the pointer entered entry 1
    QTest::addColumn<QString>("restarts");     // per move: R starts the hover time anew
    QTest::newRow("no move") << QList<QPoint>{} << "";
    QTest::newRow("jitter within 4 x 4")
        << QList<QPoint>{{1, 1}, {2, -2}, {-2, 2}, {-1, 0}} << "....";
    QTest::newRow("keeps going along the entry")
        << QList<QPoint>{{3, 0}, {6, 0}, {9, 0}, {12, 1}} << "RRRR";
    QTest::newRow("slowly along the entry")
        << QList<QPoint>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}} << "..R..R";
    QTest::newRow("up and down") << QList<QPoint>{{0, 3}, {0, 1}, {0, -3}} << "R.R";
}

void ListViewTest::hotTrackSelects() {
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
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    const QModelIndex entry = main.Items().index(1);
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
    if (list.selectionModel()->isRowSelected(row)) {
        option.state |= QStyle::State_Selected;
    }
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    list.itemDelegate()->paint(&painter, option, list.model()->index(row, 0));
    painter.end();
    return image.pixelColor(option.rect.right() - 2, option.rect.center().y());
}
}  // namespace

void ListViewTest::selectionAndHotTrackShown_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("selectionShown");
    QTest::newRow("list focused") << "" << true;
    QTest::newRow("focus in the edit box") << "edit" << false;
    QTest::newRow("focus out to another window") << "out window" << false;
    QTest::newRow("focus out to a popup") << "out popup" << true;
    QTest::newRow("toolbar menu open") << "menu" << true;
    QTest::newRow("toolbar menu closed") << "menu closed" << true;
}

void ListViewTest::selectionAndHotTrackShown() {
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
    const QColor highlight = QApplication::palette(&list).color(QPalette::Highlight);
    const QColor hot = HotColour(list, 1);
    QVERIFY(hot != QColor(Qt::white));
    QVERIFY(HotColour(list, 0) != hot);  // the selection's colour
    QCOMPARE(list.palette().color(QPalette::Highlight), highlight);

    if (then == "edit") {
        main.Edit1->setFocus(Qt::TabFocusReason);
    } else if (then.startsWith("out")) {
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
    QCOMPARE(list.palette().color(QPalette::Highlight) == QColor(Qt::white), !selectionShown);
    // Hot-tracking goes on with or without the focus, in the same colour, on
    // a selected entry too while the selection is hidden.
    QCOMPARE(HotColour(list, 1), hot);
    QCOMPARE(HotColour(list, 0) == hot, !selectionShown);
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

// A selected entry's state image keeps its own colours: the style would tint
// it with the highlight colour.
void ListViewTest::stateImagesDrawnAsTheyAre() {
#ifdef Q_OS_WIN
    QSKIP("Windows' own style (windowsvista) still tints a selected entry's state image");
#endif
    Windows windows;
    TMain& main = windows.main();
    TListView& list = *main.ListView1;
    main.Items().Append({"/a", "/b", "/c"});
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
        for (int x = 0; x + 16 <= image.width() && !found; ++x) {
            for (int y = 0; y + 16 <= image.height() && !found; ++y) {
                bool same = true;
                for (int sy = 0; sy < 16 && same; ++sy) {
                    for (int sx = 0; sx < 16 && same; ++sx) {
                        const QColor want = state.pixelColor(sx, sy);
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
void ListViewTest::scrollBarHandleStandsOut() {
    Windows windows;
    TMain& main = windows.main();
    QStringList paths;
    for (int i = 0; i < 500; ++i) {
        paths << QStringLiteral("/data/%1").arg(i);
    }
    main.Items().Append(paths);
    QVERIFY(Show(main));
    QScrollBar* bar = main.ListView1->verticalScrollBar();
    QVERIFY(bar->isVisible());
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
    const QPoint inGroove(groove.center().x(), groove.bottom() - 4);
    QVERIFY(!handle.contains(inGroove));
    const int contrast = std::abs(qGray(shot.pixel(inHandle)) - qGray(shot.pixel(inGroove)));
    qInfo("handle %d, groove %d", qGray(shot.pixel(inHandle)), qGray(shot.pixel(inGroove)));
    QVERIFY2(contrast >= 40, qPrintable(QStringLiteral("contrast %1").arg(contrast)));
}

// A failed entry's tooltip: the path, then why and what became of the name.
void ListViewTest::failedEntryTellsWhy_data() {
    QTest::addColumn<int>("nameNumber");
    QTest::addColumn<int>("formatCode");
    QTest::addColumn<int>("sizeDelta");
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<QString>("note");  // empty: passed, the tooltip is the path
    QTest::newRow("renamed") << 234 << 9 << 0 << false
                             << QStringLiteral("名字不对，已改名为 XY~0234.05WN_");
    QTest::newRow("wrong size") << 1234 << 9 << 68 << false
                                << QStringLiteral("大小不对，已改名为 XY~1234.05WS_-68");
    QTest::newRow("unknown format")
        << 1234 << 10 << 0 << false << QStringLiteral("格式代码 10 不认识");
    QTest::newRow("incomplete header") << 1234 << 9 << 0 << true << QStringLiteral("文件头不完整");
    QTest::newRow("passed") << 1234 << 9 << 0 << false << QString();
}

void ListViewTest::failedEntryTellsWhy() {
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
    main.Items().Append({path, "/no/such/file"});
    main.sbnStartClick(nullptr);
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
    if (!note.contains(QStringLiteral("已改名"))) {
        return;
    }
    QCOMPARE(main.Items().StateIndex(row), 1);
    QCOMPARE(main.Items().data(main.Items().index(row), Qt::ToolTipRole).toString(),
             QDir::toNativeSeparators(path));
}

void ListViewTest::windowsGoWithChangesNotLaidOut_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("cleared and filled again") << "clear";
    QTest::newRow("entries appended") << "append";
    QTest::newRow("a Start") << "start";
    QTest::newRow("an entry deleted") << "delete";
}

// The windows are destroyed right after the list changed, before the list has
// laid its rows out again: closing the shown window makes it lay them out, with
// their state images, while the main window is being destroyed. Whatever the
// rows are drawn from must still be there (under the sanitizers, or under Wine
// where a dangling image list crashes).
void ListViewTest::windowsGoWithChangesNotLaidOut() {
    QFETCH(QString, change);
    uitest::Folder folder;
    const QStringList paths = folder.Paths(QStringLiteral("P1 F2 M3"));
    auto windows = std::make_unique<Windows>();
    TMain& main = windows->main();
    QVERIFY(Show(main));
    main.Items().Append(paths);
    main.Items().SetStateIndex(0, 2);
    QCoreApplication::processEvents();  // laid out once
    if (change == QStringLiteral("clear")) {
        main.SpeedButton1Click(nullptr);
        main.Items().Append(paths);
    } else if (change == QStringLiteral("append")) {
        main.Items().Append(paths);
    } else if (change == QStringLiteral("start")) {
        main.sbnStartClick(nullptr);
    } else {
        main.ListView1->selectionModel()->select(main.Items().index(1),
                                                 QItemSelectionModel::ClearAndSelect);
        main.sbnDeleteClick(nullptr);
    }
    QVERIFY(main.isVisible());
    QCOMPARE(main.ListView1->model()->rowCount(), change == QStringLiteral("append")   ? 6
                                                  : change == QStringLiteral("delete") ? 2
                                                                                       : 3);
    windows.reset();
}

DATACHECK_UI_TEST_MAIN(ListViewTest)
#include "ListViewTest.moc"
