// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>

#include <cmath>

// The windows are laid out in pixels at 96 dpi and scaled with the screen's
// resolution. Qt 6 already scales device-independent pixels by the device pixel
// ratio; what is left is a logical resolution other than 96 dpi.
inline double UiScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return 1.0;
    }
    const double dpi = screen->logicalDotsPerInchX();
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

inline int Scaled(int designed) {
    return static_cast<int>(std::lround(designed * UiScale()));
}

inline QRect Scaled(const QRect& designed) {
    return {Scaled(designed.x()), Scaled(designed.y()), Scaled(designed.width()),
            Scaled(designed.height())};
}

// A font of the given families at a character height in pixels; CJK fonts
// follow, so that Chinese text shows where the designed font is missing.
inline QFont DesignFont(QStringList families, int pixelHeight) {
    // SimSun is the designed font's English name; Microsoft YaHei is Windows'
    // own Chinese interface font.
    families << QStringLiteral("SimSun") << QStringLiteral("NSimSun")
             << QStringLiteral("Microsoft YaHei") << QStringLiteral("WenQuanYi Micro Hei")
             << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("Noto Sans SC")
             << QStringLiteral("Droid Sans Fallback");
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(Scaled(pixelHeight));
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}
