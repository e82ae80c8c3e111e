// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SpeedButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

// Gives QToolButton the caption and glyph, so that its own size hint allows for both, but paints
// them itself: paintEvent asks the style only for the panel and draws the rest from glyph_ and
// text().
TSpeedButton::TSpeedButton(const QString& caption, const QPixmap& glyph, QWidget* parent)
    : QToolButton(parent), glyph_(glyph) {
    setText(caption);
    setIcon(QIcon(glyph));
    setIconSize(glyph.size());
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(false);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const bool down = option.state & QStyle::State_Sunken;
    if (down || (option.state & QStyle::State_MouseOver)) {
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    }
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int total = glyph_.width() + kGlyphSpacing + textWidth;
    const int shift = down ? 1 : 0;
    // Centres glyph, gap and caption as one block: in a width of 75, a 16 pixel glyph and a 24
    // pixel caption make 44, so x is 15, or 16 while pressed.
    const int x = (width() - total) / 2 + shift;
    const int y = (height() - glyph_.height()) / 2 + shift;
    painter.drawPixmap(x, y, glyph_);
    const QRect textRect(x + glyph_.width() + kGlyphSpacing, shift, textWidth + 1, height());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
