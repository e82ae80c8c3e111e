// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

#include <array>

// ImageList1: the four 16 x 16 state images of the file list (0 tick, 1
// pointing hand, 2 prohibition sign, 3 double A), transparent around the shapes.
class TImageList {
public:
    static constexpr int kCount = 4;
    static constexpr int kSize = 16;

    TImageList();
    // Image `index`, or a fully transparent image for -1 (no status) and any
    // other index outside the list, so that captions stay aligned.
    const QPixmap& Image(int index) const;

private:
    std::array<QPixmap, kCount> images_;
    QPixmap none_;
};

// The toolbar glyphs, 16 x 16.
QPixmap GlyphAdd();
QPixmap GlyphDelete();
QPixmap GlyphStart();
QPixmap GlyphClear();
QPixmap GlyphHelp();

// The program icon at 16, 32, 48 and 256 pixels.
QIcon ProgramIcon();
