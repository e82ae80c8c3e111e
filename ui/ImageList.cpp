// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ImageList.h"

#include <QString>

namespace {

// Loads pictures from the resources under :/images/ and hands them out as state images, toolbar
// glyphs and the program icon. A name that does not load stops a build with assertions here.
// TImageList loads its images once and returns references to its own members, valid as long as it
// lives, while the glyph functions return pixmaps by value.
QPixmap Load(const char* name) {
    QPixmap pixmap(QStringLiteral(":/images/") + QLatin1String(name));
    Q_ASSERT(!pixmap.isNull());
    return pixmap;
}

}  // namespace

TImageList::TImageList()
    : images_{Load("state-0-tick.png"), Load("state-1-hand.png"), Load("state-2-prohibition.png"),
              Load("state-3-double-a.png")},
      none_(kSize, kSize) {
    none_.fill(Qt::transparent);
}

const QPixmap& TImageList::Image(int index) const {
    // Tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= kCount) {
        return none_;
    }
    return images_[static_cast<std::size_t>(index)];
}

QPixmap GlyphAdd() {
    return Load("glyph-add.png");
}
QPixmap GlyphDelete() {
    return Load("glyph-delete.png");
}
QPixmap GlyphStart() {
    return Load("glyph-start.png");
}
QPixmap GlyphClear() {
    return Load("glyph-clear.png");
}
QPixmap GlyphHelp() {
    return Load("glyph-help.png");
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const char* name :
         {"datacheck-16.png", "datacheck-32.png", "datacheck-48.png", "datacheck-256.png"}) {
        icon.addPixmap(Load(name));
    }
    return icon;
}
