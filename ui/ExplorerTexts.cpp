// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ExplorerTexts.h"

#include <cmath>

#include "ui/words/WindowWords.h"

// Words a file's type and size for display: the type by looking up what follows the last dot, the
// size by scaling it to a unit and cutting it to three significant digits.
QString ExplorerTypeName(const QString& fileName, bool folder) {
    if (folder) {
        return words::FolderType();
    }
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1) {
        return words::FileWithoutExtensionType();
    }
    const QString extension = fileName.mid(dot + 1).toLower();
    const QString registered = words::RegisteredType(extension);
    if (!registered.isEmpty()) {
        return registered;
    }
    return words::FileTypeOfExtension(extension.toUpper());
}

QString ExplorerSizeText(qint64 bytes) {
    if (bytes < 1024) {
        return words::ByteCount(bytes);
    }
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // Moves to the next unit from 1000, not 1024, so that the whole part keeps to three digits:
    // 1000 KB is worded 0.97 MB.
    while (value >= 1000.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    // Three significant digits, the rest cut off.
    const int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
    const double scale = std::pow(10.0, decimals);
    // The small addend keeps a value that floating point left just under a step from being cut one
    // step too low.
    const double cut = std::floor(value * scale + 1e-9) / scale;
    return QString::number(cut, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
}
