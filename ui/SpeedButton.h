// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QToolButton>

// A flat speed button: no frame until the pointer is over it, a 16 x 16 glyph
// left of the caption with 4 pixels between them, both centred together, the
// toolbar's colour showing through the glyph. It never takes the focus.
class TSpeedButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kGlyphSpacing = 4;

    TSpeedButton(const QString& caption, const QPixmap& glyph, QWidget* parent);
    const QPixmap& Glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap glyph_;
};
