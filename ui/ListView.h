// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>

// ListView1's kind: a report-style list view (one column, header shown) with
// multi-selection, hot-track selection and the selection shown only while the
// list has the keyboard focus or a popup menu has borrowed it.
class TListView final : public QTreeView {
    Q_OBJECT
public:
    // The platform's hover time (Windows' default) after which a resting
    // pointer selects the hot entry.
    static constexpr int kHoverTimeMs = 400;
    // How far the pointer may stray, in each direction, and still rest: Windows'
    // default hover rectangle of 4 x 4 px (Qt has no such setting).
    static constexpr int kHoverBoxPx = 2;

    explicit TListView(QWidget* parent = nullptr);

    QModelIndex HotIndex() const { return hot_; }
    // Whether the selected entries look selected: the list has the focus, or a
    // popup menu has borrowed it.
    bool SelectionShown() const { return selectionShown_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowSelection(bool shown);
    void SelectHot();

    QPersistentModelIndex hot_;
    QPoint restAt_;  // where the pointer began to rest on hot_
    bool selectionShown_ = false;
    QTimer hoverTimer_;
};
