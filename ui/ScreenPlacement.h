// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>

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
