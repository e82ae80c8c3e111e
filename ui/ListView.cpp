// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cstdlib>

#include "ui/PathElision.h"

namespace {

// Paints the hot (hovered) entry with a light highlight, and a selected entry
// like the others while the list hides its selection.
class HotTrackDelegate final : public QStyledItemDelegate {
public:
    explicit HotTrackDelegate(TListView* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shown(option);
        if (!list_->SelectionShown()) {
            shown.state &= ~QStyle::State_Selected;
        }
        if ((shown.state & QStyle::State_MouseOver) && !(shown.state & QStyle::State_Selected)) {
            // From the standard palette: the list's own highlight is white while
            // it lacks the focus, but the hot entry shows all the same.
            QColor hot = QApplication::palette(list_).color(QPalette::Active, QPalette::Highlight);
            hot.setAlpha(48);
            painter->fillRect(shown.rect, hot);
        }
        QStyledItemDelegate::paint(painter, shown, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A long path is shortened in its middle, its file name kept whole; the
        // tooltip has the whole path.
        if (option->rect.width() > 0 && !option->text.isEmpty()) {
            const QWidget* widget = option->widget;
            const QStyle* style = widget ? widget->style() : QApplication::style();
            const int margin =
                style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const int width =
                style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() -
                2 * margin - 1;
            option->text = ElidePathInMiddle(option->text, option->fontMetrics, width);
            option->textElideMode = Qt::ElideNone;
        }
        // The state image is drawn as it is, selected or not: the style would
        // otherwise tint it with the highlight colour.
        const QVariant image = index.data(Qt::DecorationRole);
        if (image.canConvert<QPixmap>()) {
            const QPixmap pixmap = image.value<QPixmap>();
            QIcon icon;
            for (auto mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
                icon.addPixmap(pixmap, mode);
            }
            option->icon = icon;
        }
    }

private:
    TListView* list_;
};

// The scroll bar's handle in a clear grey with a dark edge: in the style's own
// colours it is almost white on the white list's light groove, and a long
// list would not look scrollable.
class ScrollBarStyle final : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control != CC_ScrollBar || !(option->subControls & SC_ScrollBarSlider)) {
            return;
        }
        const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
        if (handle.isEmpty()) {
            return;
        }
        painter->save();
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->setBrush(option->activeSubControls & SC_ScrollBarSlider
                              ? QColor(0x98, 0x98, 0x98)
                              : QColor(0xb0, 0xb0, 0xb0));
        painter->drawRect(handle.adjusted(1, 1, -2, -2));
        painter->restore();
    }
};

}  // namespace

TListView::TListView(QWidget* parent) : QTreeView(parent), hoverTimer_(this) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::PreventContextMenu);  // no menu on the list
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setItemDelegate(new HotTrackDelegate(this));

    QHeaderView* head = header();
    head->setSectionsClickable(false);  // a click on the header does nothing
    head->setSectionsMovable(false);
    head->setSortIndicatorShown(false);
    head->setStretchLastSection(true);  // the one column spans the whole width
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Background: the caption-text colour (white); text: the window-text colour.
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::AlternateBase, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(pal);
    ShowSelection(false);

    auto* barStyle = new ScrollBarStyle;
    barStyle->setParent(this);
    verticalScrollBar()->setStyle(barStyle);

    hoverTimer_.setObjectName(QStringLiteral("hoverTimer"));  // for tests to find
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(kHoverTimeMs);
    connect(&hoverTimer_, &QTimer::timeout, this, &TListView::SelectHot);
}

void TListView::ShowSelection(bool shown) {
    selectionShown_ = shown;
    // Without the focus the selected entries look like the others.
    QPalette pal = palette();
    const QPalette standard = QApplication::palette(this);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight,
                     shown ? standard.color(QPalette::Active, QPalette::Highlight) : Qt::white);
        pal.setColor(
            group, QPalette::HighlightedText,
            shown ? standard.color(QPalette::Active, QPalette::HighlightedText) : Qt::black);
    }
    setPalette(pal);
    viewport()->update();
}

void TListView::focusInEvent(QFocusEvent* event) {
    ShowSelection(true);
    QTreeView::focusInEvent(event);
}

void TListView::focusOutEvent(QFocusEvent* event) {
    // A popup menu (the toolbar's) takes the focus only for a while; the user
    // must still see what its Delete item would delete.
    if (event->reason() != Qt::PopupFocusReason) {
        ShowSelection(false);
    }
    QTreeView::focusOutEvent(event);
}

void TListView::mouseMoveEvent(QMouseEvent* event) {
    // The pointer rests only while it stays within the hover box around where
    // the rest began; any move beyond it, or onto another entry, starts anew.
    const QPoint at = event->position().toPoint();
    const QModelIndex under = indexAt(at);
    const QPoint moved = at - restAt_;
    const bool outOfBox = std::abs(moved.x()) > kHoverBoxPx || std::abs(moved.y()) > kHoverBoxPx;
    if (under != QModelIndex(hot_) || outOfBox) {
        hot_ = under;
        restAt_ = at;
        if (under.isValid()) {
            hoverTimer_.start();
        } else {
            hoverTimer_.stop();
        }
    }
    QTreeView::mouseMoveEvent(event);
}

void TListView::leaveEvent(QEvent* event) {
    hot_ = QModelIndex();
    hoverTimer_.stop();
    QTreeView::leaveEvent(event);
}

void TListView::SelectHot() {
    if (!hot_.isValid() || !selectionModel()) {
        return;
    }
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::Rows;
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        command |= QItemSelectionModel::Select;
    } else {
        command |= QItemSelectionModel::ClearAndSelect;
    }
    selectionModel()->setCurrentIndex(hot_, command);
}
