// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// A window's frame moved (and, when it is larger, cut to size) so that it lies
// inside `area`: the designed place where it fits, the nearest place inside
// where it does not. A frame larger than the area keeps its top-left corner in
// the area's.
inline QRect PlaceInside(QRect frame, const QRect& area) {
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

// The available area of the screen that holds `frame` (its centre), or of the
// primary screen when none does; an empty rectangle when there is no screen.
inline QRect AvailableAreaFor(const QRect& frame) {
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

// Where a dialog whose frame is `frame` big opens: centred on its owner's
// frame (on `area` when it has none), moved and cut to lie wholly in `area`,
// the available area of the owner's screen.
inline QRect DialogFrame(QSize frame, const QRect& ownerFrame, const QRect& area) {
    QRect placed(QPoint(), frame);
    placed.moveCenter(ownerFrame.isNull() ? area.center() : ownerFrame.center());
    return PlaceInside(placed, area);
}

// Places `dialog` by DialogFrame on the screen that holds `owner` (the
// primary screen without one), before it is shown: a size designed for one
// scale may not fit the screen at another. Its native window is not made
// early for its frame's margins (a window manager then maps it as another
// kind of window): until it has them, the owner's, from the same window
// manager or platform, stand in for them.
inline void PlaceOnOwnersScreen(QWidget& dialog, const QWidget* owner) {
    const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
    QRect area = owner ? AvailableAreaFor(ownerFrame) : QRect();
    if (area.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        area = screen ? screen->availableGeometry() : QRect();
    }
    if (area.isEmpty()) {
        return;
    }
    QMargins margins = dialog.windowHandle() ? dialog.windowHandle()->frameMargins() : QMargins();
    if (margins.isNull() && owner) {
        const QRect inner = owner->geometry();
        margins =
            QMargins(inner.left() - ownerFrame.left(), inner.top() - ownerFrame.top(),
                     ownerFrame.right() - inner.right(), ownerFrame.bottom() - inner.bottom());
    }
    const QRect frame = DialogFrame(dialog.size().grownBy(margins), ownerFrame, area);
    dialog.resize(frame.size().shrunkBy(margins));
    dialog.move(frame.topLeft());
}
