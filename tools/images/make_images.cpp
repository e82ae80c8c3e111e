// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's images and writes them as PNG files: the four 16 x 16
// state images of the file list, the five 16 x 16 toolbar glyphs and the program
// icon at 16, 32, 48 and 256 pixels. The pictures follow their descriptions in
// words; every pixel is drawn here. The PNGs are
// committed under ui/images/ and compiled in as Qt resources; run
//   build/release/make-images ui/images
// after changing this file.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using PixelMap = std::vector<const char*>;  // 16 rows of 16 characters

const std::map<char, QColor>& Palette() {
    static const std::map<char, QColor> palette = {
        {'K', QColor(0, 0, 0)},       {'G', QColor(128, 128, 128)}, {'g', QColor(192, 192, 192)},
        {'R', QColor(255, 0, 0)},     {'r', QColor(128, 0, 0)},     {'Y', QColor(255, 255, 0)},
        {'W', QColor(255, 255, 255)}, {'C', QColor(0, 255, 255)},   {'B', QColor(0, 0, 255)},
        {'N', QColor(0, 0, 128)},     {'y', QColor(128, 128, 0)},
    };
    return palette;
}

// '.' is transparent; 'h' is the glove's fill, alternating yellow and white.
QImage FromPixelMap(const PixelMap& rows) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const char c = rows.at(y)[x];
            if (c == '.') {
                continue;
            }
            QColor colour;
            if (c == 'h') {
                colour = (x + y) % 2 == 0 ? Palette().at('Y') : Palette().at('W');
            } else {
                colour = Palette().at(c);
            }
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

// Gives black strokes a grey edge: every transparent pixel right of or below a
// black one turns grey.
void EdgeInGrey(QImage& image) {
    const QImage source = image.copy();
    const QColor black = Palette().at('K');
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (source.pixelColor(x, y).alpha() != 0) {
                continue;
            }
            const bool left = x > 0 && source.pixelColor(x - 1, y) == black;
            const bool above = y > 0 && source.pixelColor(x, y - 1) == black;
            if (left || above) {
                image.setPixelColor(x, y, Palette().at('G'));
            }
        }
    }
}

QImage Tick() {
    return FromPixelMap({
        "................",
        "..............GR",
        ".............GRK",
        "............GRRK",
        "...........GRRK.",
        "..........GRRK..",
        ".........GRRK...",
        "G.......GRRK....",
        "RG.....GRRK.....",
        "RRG...GRRK......",
        "KRRG.GRRK.......",
        ".KRRGRRK........",
        "..KRRRK.........",
        "...KRK..........",
        "....K...........",
        "................",
    });
}

QImage PointingHand() {
    return FromPixelMap({
        "................",
        "................",
        "................",
        "................",
        "KKKK.KKKK.......",
        "KCKKKhhhhK......",
        "KCKKhhhhhKKKKKKK",
        "KCKKhhhhhhhhhhhK",
        "KCKKhhhhKKKKKKKK",
        "KCKKhhhhhhhK....",
        "KCKKhhhhKKKK....",
        "KCKKhhhhhhhK....",
        "KCKKhhhhKKK.....",
        "KCKKKhhhhK......",
        "KKKK.KKKK.......",
        "................",
    });
}

QImage ProhibitionSign() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor red = Palette().at('R');
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double dx = x - 7.5;
            const double dy = y - 7.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            const bool ring = r <= 8.0 && r >= 5.6;
            // The bar from lower left to upper right: the line x + y = 15.
            const bool bar = r < 5.6 && std::abs(x + y - 15) <= 1;
            if (ring || bar) {
                image.setPixelColor(x, y, red);
            }
        }
    }
    // The exclamation mark in the middle, black with a grey edge.
    // clang-format off
    const char* mark[] = {
        "......GKKG......",  // row 3
        "......GKKG......",
        "......GKKG......",
        "......GKKG......",
        ".......KK.......",
        ".......KK.......",
        ".......GG.......",
        "......GKKG......",
        "......GKKG......",  // row 11
    };
    // clang-format on
    for (int i = 0; i < 9; ++i) {
        for (int x = 0; x < 16; ++x) {
            const char c = mark[i][x];
            if (c != '.') {
                image.setPixelColor(x, 3 + i, Palette().at(c));
            }
        }
    }
    return image;
}

QImage DoubleA() {
    QImage image = FromPixelMap({
        "................",
        "......RR........",
        ".....RRRR.......",
        "......RR........",
        "......RR...KK...",
        "...........KK...",
        "..........K..K..",
        "..........K..K..",
        "..KK.....K....K.",
        "..KK.....K....K.",
        ".K..K....KKKKKK.",
        ".KKKK...K......K",
        "K....K..K......K",
        "K....K..K......K",
        "................",
        "................",
    });
    EdgeInGrey(image);
    return image;
}

// The arrowhead pointing up: left wing bright blue, right wing navy, a red line
// along the axis (column 7).
QImage ArrowUp() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int apex = 2;
    const int base = 13;
    for (int y = apex; y <= base; ++y) {
        const int half = (y - apex) * 6 / (base - apex);
        // A notch in the back of the arrowhead: the last rows lose their middle.
        const int notch = y >= base - 1 ? (y - (base - 2)) : 0;
        for (int x = 7 - half; x <= 7 + half; ++x) {
            const int off = x - 7;
            if (off != 0 && std::abs(off) < notch) {
                continue;
            }
            QColor colour = off < 0 ? Palette().at('B') : Palette().at('N');
            if (off == 0) {
                colour = Palette().at('R');
            }
            image.setPixelColor(x, y, colour);
        }
    }
    // The red axis line runs on past the notch to the base.
    image.setPixelColor(7, base, Palette().at('R'));
    return image;
}

QImage Moon() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    auto inDisc = [](double x, double y, double cx, double cy, double r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    auto inCrescent = [&](int x, int y) {
        return inDisc(x, y, 7.0, 7.5, 7.0) && !inDisc(x, y, 10.5, 5.5, 6.0);
    };
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (!inCrescent(x, y)) {
                continue;
            }
            // Shaded black along the inner edge: a neighbour inside the cut disc.
            const bool inner = inDisc(x + 1, y, 10.5, 5.5, 6.0) ||
                               inDisc(x, y - 1, 10.5, 5.5, 6.0) ||
                               inDisc(x + 1, y - 1, 10.5, 5.5, 6.0);
            image.setPixelColor(x, y, inner ? Palette().at('K') : Palette().at('Y'));
        }
    }
    return image;
}

// The program icon: a yellow hard hat above a rolled grey-and-white sheet, drawn
// on a 32-unit grid and scaled to the wanted size.
QImage ProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    p.scale(size / 32.0, size / 32.0);
    const QPen outline(QColor(0, 0, 0), size >= 48 ? 0.8 : 1.0);

    // The rolled sheet: a lying cylinder with grey and white bands and a
    // visible end on the left.
    const QRectF roll(3, 19, 26, 10);
    p.setPen(Qt::NoPen);
    for (int band = 0; band < 5; ++band) {
        p.setBrush(band % 2 == 0 ? QColor(255, 255, 255) : QColor(160, 160, 160));
        p.drawRect(QRectF(roll.left() + 2, roll.top() + band * 2.0, roll.width() - 2, 2.0));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(outline);
    p.drawLine(QPointF(roll.left() + 2, roll.top()), QPointF(roll.right(), roll.top()));
    p.drawLine(QPointF(roll.left() + 2, roll.bottom()), QPointF(roll.right(), roll.bottom()));
    p.setBrush(QColor(128, 128, 128));
    p.drawEllipse(QRectF(roll.right() - 3, roll.top(), 6, roll.height()));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(roll.left(), roll.top(), 6, roll.height()));
    p.setBrush(QColor(160, 160, 160));
    p.drawEllipse(QRectF(roll.left() + 1.5, roll.top() + 3, 3, roll.height() - 6));

    // The hard hat: a dome with a ridge and a brim.
    QPainterPath dome;
    dome.moveTo(6, 16);
    dome.cubicTo(6, 4, 26, 4, 26, 16);
    dome.closeSubpath();
    p.setBrush(QColor(255, 220, 0));
    p.drawPath(dome);
    p.setBrush(QColor(255, 240, 120));
    p.drawRect(QRectF(14.5, 6.5, 3, 9.5));
    p.setBrush(QColor(230, 180, 0));
    p.drawRoundedRect(QRectF(2, 15, 28, 4), 2, 2);
    p.end();
    return image;
}

bool Save(const QImage& image, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "make-images: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-images OUTPUT_FOLDER\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "make-images: cannot create %s\n", argv[1]);
        return 1;
    }
    const QImage up = ArrowUp();
    const QImage right = up.transformed(QTransform().rotate(90));
    bool ok = true;
    ok &= Save(Tick(), dir, "state-0-tick.png");
    ok &= Save(PointingHand(), dir, "state-1-hand.png");
    ok &= Save(ProhibitionSign(), dir, "state-2-prohibition.png");
    ok &= Save(DoubleA(), dir, "state-3-double-a.png");
    ok &= Save(up, dir, "glyph-add.png");
    ok &= Save(up.mirrored(false, true), dir, "glyph-delete.png");
    ok &= Save(right, dir, "glyph-start.png");
    ok &= Save(right.mirrored(true, false), dir, "glyph-clear.png");
    ok &= Save(Moon(), dir, "glyph-help.png");
    for (int size : {16, 32, 48, 256}) {
        ok &= Save(ProgramIcon(size), dir, QString("datacheck-%1.png").arg(size));
    }
    return ok ? 0 : 1;
}
